#include "world/run/game_world.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "world/battle/battlefield.h"
#include "world/run/game_help.h"

namespace game {

void GameWorld::OnEnable() {
    const engine::Transform* marker = ground.get();
    GameHelp::SetGround(marker ? marker->position() : engine::Vector3::zero(), factor);
}

}  // namespace game

ENGINE_REGISTRATION(GameWorld) {
    engine::TypeRegistry::Get()
        .Component<game::GameWorld>("GameWorld")
        .Field("battlefield", &game::GameWorld::battlefield)
        .Field("ground", &game::GameWorld::ground)
        .Field("factor", &game::GameWorld::factor);
}
