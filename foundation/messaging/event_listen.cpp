/*
 * Registers the click and drag relay with the engine's type registry.
 */
#include "foundation/messaging/event_listen.h"

#include "engine/core/registry.h"

ENGINE_REGISTRATION(GameEventListen) {
    engine::TypeRegistry::Get().Component<game::EventListen>("EventListen");
}
