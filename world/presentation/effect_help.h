// The effect player: takes an effect object for a resource path from the pooled resource builder, places
// it, shows it and hands it back to its pool when its life (seconds of game time) is over.
//
//   EffectHelp::Instance()->PlayEffect("Effect/UiEffect/P_Effect_GoldBlast_03", pos, 1.5f);
//
// Placement of the five overloads:
//   (path, position, life)                          at the position, no turn
//   (path, position, rotation, life, parent)        at the position with the rotation (the core)
//   (path, parent node, life)                       at the node's position and rotation
//   (path, position, parent node, life)             at the position with the node's rotation
//   (path, position, direction, life, parent)       at the position, turned about z by atan2(y, x), so the
//                                                   right axis points along the direction's x-y part and
//                                                   forward stays +z ((-1, 0, 0) is 180 degrees about z;
//                                                   a zero direction: no turn)
// The parent passed in is recorded and never applied: the effect stays where it was placed (a null parent
// node places at the origin, unturned). A path without a resource answers null and records nothing (the
// builder logs "<path> 资源不存在!").
//
// After the frame's updates (LateUpdate) every record whose recycleTime (game time at the start + life) is
// at or before now is removed, in start order, and its object handed back; a paused game (time scale 0)
// keeps them. Recycle(node) hands one back at once; a node without a record is left alone, active and in
// place. An effect destroyed from outside drops out of the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "foundation/utility/singleton.h"

namespace game {

struct EffectInfo {
    std::string path;
    engine::Vector3 pos;
    engine::Quaternion rotation;
    engine::Handle<engine::Transform> parent;
    float recycleTime = 0;
    engine::Handle<engine::Transform> effect;
};

class EffectHelp : public MonoSingleton<EffectHelp> {
public:
    std::vector<EffectInfo> effects;

    engine::Transform* PlayEffect(std::string_view path, engine::Vector3 position, float life);
    engine::Transform* PlayEffect(std::string_view path, engine::Vector3 position,
                                  engine::Quaternion rotation, float life,
                                  engine::Transform* parent = nullptr);
    engine::Transform* PlayEffect(std::string_view path, engine::Transform* parent, float life);
    engine::Transform* PlayEffect(std::string_view path, engine::Vector3 position, engine::Transform* parent,
                                  float life);
    engine::Transform* PlayEffect(std::string_view path, engine::Vector3 position, engine::Vector3 direction,
                                  float life, engine::Transform* parent = nullptr);

    void Recycle(engine::Transform* node);

protected:
    void LateUpdate() override;
};

}  // namespace game
