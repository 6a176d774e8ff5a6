// A value shaped by a curve over a range: GetValue(x) = minY + curve((x - minX) / (maxX - minX)) x (maxY -
// minY). The curve holds its end values outside its keys; with minX equal to maxX every x reads the curve at
// 0. A serialisable record for scene components (nothing in the game reads one yet).
#pragma once

#include "engine/core/math.h"

namespace game {

struct Coord {
    float minX = 0;
    float maxX = 1;
    float minY = 0;
    float maxY = 1;
    engine::AnimationCurve curve;

    float GetValue(float x) const;
    float MinY() const { return minY; }
};

}  // namespace game
