// The world scene's manager, holding its pieces: the castle (`battlefield`, read through Battlefield()),
// the ground marker and the depth factor of the pseudo-3D projection. Enabled, it hands the ground's
// position and the factor to GameHelp::SetGround, which every fighter's drawn position and walk need.
//
//   GameWorld::Instance()->Battlefield()->BuffControl()->AddBuff(3, castle, nullptr, {});
#pragma once

#include "foundation/utility/singleton.h"

namespace game {

class Battlefield;

class GameWorld : public MonoSingleton<GameWorld> {
public:
    engine::Handle<game::Battlefield> battlefield;
    engine::Handle<engine::Transform> ground;
    float factor = 0.45f;

    game::Battlefield* Battlefield() const { return battlefield.get(); }

protected:
    void OnEnable() override;
};

}  // namespace game
