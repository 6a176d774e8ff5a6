// The battle field's pseudo-3D projection. Fighters live on a logical ground plane (x along the field, y
// the ground height, z depth) and are drawn lifted by (z - ground.z) x factor, so units further back stand
// higher on the screen.
//
//   GameHelp::SetGround(groundNode->position(), 0.45f);    // by the world when it is enabled
//   skeleton->SetPosition(GameHelp::ConvertCoord3To2(logical));
//
// Class-wide values until the next SetGround (before any: factor 0, ground at the origin, the identity).
// ConvertCoord2To3(x, y) is the castle slots' formula (x, ground.y, (y - ground.y) x factor): it multiplies
// by the factor and leaves out ground.z, so it is not the inverse of ConvertCoord3To2 (whose inverse on the
// ground would be z = ground.z + (y - ground.y) / factor); the slot markers of the castle templates are
// placed for it, so it stays.
#pragma once

#include "engine/core/math.h"
#include "foundation/utility/singleton.h"

namespace game {

class GameHelp : public Singleton<GameHelp> {
public:
    static void SetGround(engine::Vector3 ground, float factor);

    static engine::Vector3 Ground() { return ground; }
    static float GroundHeight() { return ground.y; }
    // Rows (1, 0, 0, 0), (0, 1, f, -f x ground.z), (0, 0, 1, 0), (0, 0, 0, 1).
    static const engine::Matrix4x4& ConvertMatrix() { return matrix; }

    // Logical point to drawn point: (x, y + (z - ground.z) x factor, z).
    static engine::Vector3 ConvertCoord3To2(engine::Vector3 p);
    // Logical direction to drawn direction: (x, y + factor x z, z).
    static engine::Vector3 ConvertForward3To2(engine::Vector3 f);
    // A drawn point at depth p.z back to logical: (x, y - (z - ground.z) x factor, z).
    static engine::Vector3 ConvertCoord2To3(engine::Vector3 p);
    // A drawn point of the castle's warrior slots put on the ground (see the note above).
    static engine::Vector3 ConvertCoord2To3(float x, float y);

private:
    static inline float factor = 0;
    static inline engine::Vector3 ground{};
    static inline engine::Matrix4x4 matrix = engine::Matrix4x4::identity();
};

}  // namespace game
