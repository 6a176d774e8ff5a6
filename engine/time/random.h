// The engine's seedable random source (one for the process, as game code expects).
#pragma once

#include <cstdint>

namespace engine {

struct Random {
    static void InitState(uint32_t seed);
    // [min, max) for integers; an empty range answers min.
    static int Range(int min, int max);
    // [min, max] for floats.
    static float Range(float min, float max);
    // [0, 1].
    static float value();
    static uint32_t NextUInt();
};

}  // namespace engine
