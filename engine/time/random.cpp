/*
 * Draws every random number from one mutex-guarded Mersenne Twister, created on first use with
 * seed 0, so an unseeded run repeats its sequence.
 */
#include "engine/time/random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::mt19937 rng{0};
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.rng.seed(seed);
}

uint32_t Random::NextUInt() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.rng();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Scales 32 random bits to the span without modulo: for Range(3, 13), a draw of 2147483648
    // gives 5, hence 8. The 64-bit span avoids overflow when the bounds are far apart.
    uint64_t pick = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Random::value() {
    // Dividing by the largest draw makes exactly 1 reachable.
    return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine
