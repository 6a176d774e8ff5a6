/*
 * Maps one number to another through a curve, scaling the input by the x range and the curve's
 * output to the y range.
 */
#include "world/run/coord.h"

#include "engine/core/registry.h"

namespace game {

float Coord::GetValue(float x) const {
    const float span = maxX - minX;
    // For x 15 in 10 to 20, u is 0.5; x 25 gives 1.5, as u is not clamped here.
    const float u = span != 0 ? (x - minX) / span : 0.0f;
    return minY + curve.Evaluate(u) * (maxY - minY);
}

}  // namespace game

ENGINE_REGISTRATION(Coord) {
    engine::TypeRegistry::Get()
        .Record<game::Coord>("Coord")
        .Field("minX", &game::Coord::minX)
        .Field("maxX", &game::Coord::maxX)
        .Field("minY", &game::Coord::minY)
        .Field("maxY", &game::Coord::maxY)
        .Field("curve", &game::Coord::curve);
}
