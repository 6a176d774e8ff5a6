/*
 * Registers the 2D trigger relay with the engine's type registry.
 */
#include "foundation/messaging/physics_event.h"

#include "engine/core/registry.h"

ENGINE_REGISTRATION(GamePhysicsEvent) {
    engine::TypeRegistry::Get().Component<game::PhysicsEvent>("PhysicsEvent");
}
