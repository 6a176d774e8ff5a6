// A grid of points inside a 2D polygon, for picking a random point inside a shape. Fill samples the
// polygon's bounding rectangle at `density` points per world unit and keeps, in local coordinates, the
// points that lie inside.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace game {

class PolygonPoint : public engine::Component {
public:
    int density = 100;
    engine::Handle<engine::PolygonCollider2D> polygon;
    std::vector<float> px;
    std::vector<float> py;

    void Fill();
    // A stored point, chosen uniformly, in world space; the object's own position when none is stored.
    engine::Vector2 RandomPoint() const;
};

}  // namespace game
