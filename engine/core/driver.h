// Frame drivers: a fixed time step (headless runs, tests) and the measured frame time (real time).
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class Runtime;

struct DriveResult {
    uint64_t frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
};

// Steps at `dt` until `seconds` of real time are simulated or the application quits.
DriveResult RunFixed(Runtime& runtime, double seconds, double dt = 1.0 / 60.0);

// Steps by the measured frame time (capped at a third of a second), paced to the target frame rate
// (60 when unset), until the application quits or `stop` is set.
DriveResult RunRealTime(Runtime& runtime, const std::atomic<bool>& stop);

}  // namespace engine
