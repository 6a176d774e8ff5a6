// Frame drivers: a fixed time step (headless runs, tests) and the measured frame time (real time).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class Runtime;

struct DriveResult {
    uint64_t frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
};

// What a fixed run accepts: 0 to a leap year of seconds, a step above 0 and at most a second.
inline constexpr double kMaxFixedSeconds = 366.0 * 86400.0;
inline constexpr double kMaxFixedStep = 1.0;
// Why `seconds` cannot be run (not a number, infinite, negative, past kMaxFixedSeconds); nothing when it can.
std::optional<std::string> FixedSecondsError(double seconds);
// Why `dt` cannot be the step (not a number, infinite, 0 or below, past kMaxFixedStep); nothing when it can.
std::optional<std::string> FixedStepError(double dt);

// Steps at `dt` until `seconds` of real time are simulated or the application quits. Throws
// std::invalid_argument, stepping nothing, for seconds or a step the checks above refuse.
DriveResult RunFixed(Runtime& runtime, double seconds, double dt = 1.0 / 60.0);

// Steps by the measured frame time (capped at a third of a second), paced to the target frame rate
// (60 when unset), until the application quits or `stop` is set.
DriveResult RunRealTime(Runtime& runtime, const std::atomic<bool>& stop);

}  // namespace engine
