// Vector and colour shortcuts.
#pragma once

#include "engine/core/math.h"

namespace game {

// Multiplies component by component, or copies a value with one component set: To on the vector
// (1, 2, 3) with 9 gives (1, 2, 9), and on a colour it replaces only alpha.
struct MathEx {
    static engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static engine::Vector2 Mul(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static engine::Vector3 To(engine::Vector2 v, float z) { return {v.x, v.y, z}; }
    static engine::Vector3 To(engine::Vector3 v, float z) { return {v.x, v.y, z}; }
    static engine::Color To(engine::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
};

}  // namespace game
