/*
 * Shears y by depth to turn logical points into drawn ones, using static values that SetGround
 * replaces together.
 */
#include "world/run/game_help.h"

namespace game {

using engine::Vector3;

void GameHelp::SetGround(Vector3 groundPoint, float f) {
    ground = groundPoint;
    factor = f;
    matrix = engine::Matrix4x4::identity();
    matrix(1, 2) = f;
    // With f 0.45 and ground z 2 this is -0.9, so a point at z 4 rises by 1.8 - 0.9 = 0.9,
    // matching ConvertCoord3To2.
    matrix(1, 3) = -f * groundPoint.z;
}

Vector3 GameHelp::ConvertCoord3To2(Vector3 p) {
    return {p.x, p.y + (p.z - ground.z) * factor, p.z};
}

Vector3 GameHelp::ConvertForward3To2(Vector3 f) {
    return {f.x, f.y + factor * f.z, f.z};
}

Vector3 GameHelp::ConvertCoord2To3(Vector3 p) {
    return {p.x, p.y - (p.z - ground.z) * factor, p.z};
}

Vector3 GameHelp::ConvertCoord2To3(float x, float y) {
    return {x, ground.y, (y - ground.y) * factor};
}

}  // namespace game
