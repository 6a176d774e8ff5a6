// A small view-mirroring component: moving its node through `postition` also moves `viewTransform` to
// the same world position. Nothing in the game uses it; BaseObject keeps a reference for it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class EntityComponent : public engine::Component {
public:
    engine::Handle<engine::Transform> viewTransform;
    engine::Vector3 BodyPosition;

    engine::Vector3 postition() const;
    // Moves the node, then mirrors the position onto the view.
    void SetPostition(engine::Vector3 position);
    // Copies the node's position to the view (nothing without one).
    void SynaView();
};

}  // namespace game
