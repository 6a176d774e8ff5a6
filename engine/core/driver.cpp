/*
 * Advances a Runtime frame by frame until a limit, a quit request or a stop flag ends the loop,
 * and reports frames, simulated time and wall time. One loop works out its frame count up front
 * and never sleeps; the other measures each step and sleeps between frames. Both test for quitting
 * before a step, so a runtime that has already quit is not stepped at all.
 */
#include "engine/core/driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/core/runtime.h"

namespace engine {

std::optional<std::string> FixedSecondsError(double seconds) {
    // Written so that NaN fails too.
    if (std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxFixedSeconds) return std::nullopt;
    return fmt::format("must be a number of seconds from 0 to {:.0f} (366 days), not {}", kMaxFixedSeconds,
                       seconds);
}

std::optional<std::string> FixedStepError(double dt) {
    if (std::isfinite(dt) && dt > 0 && dt <= kMaxFixedStep) return std::nullopt;
    return fmt::format("must be a step above 0 and at most {} second, not {}", kMaxFixedStep, dt);
}

DriveResult RunFixed(Runtime& runtime, double seconds, double dt) {
    using clock = std::chrono::steady_clock;
    if (auto error = FixedSecondsError(seconds)) throw std::invalid_argument("run seconds " + *error);
    if (auto error = FixedStepError(dt)) throw std::invalid_argument("run step " + *error);
    DriveResult r;
    auto start = clock::now();
    // Count frames rather than summing dt, so no rounding drift adds or drops a frame.
    const auto frames = static_cast<uint64_t>(seconds / dt + 1e-9);
    // For 0.3 seconds at 0.1 the division gives slightly less than 3, and the added 1e-9 lifts it
    // so that 3 frames run, not 2.
    while (r.frames < frames && !runtime.QuitRequested()) {
        runtime.Step(dt);
        ++r.frames;
    }
    r.simulatedSeconds = static_cast<double>(r.frames) * dt;
    r.wallSeconds = std::chrono::duration<double>(clock::now() - start).count();
    return r;
}

DriveResult RunRealTime(Runtime& runtime, const std::atomic<bool>& stop) {
    using clock = std::chrono::steady_clock;
    DriveResult r;
    auto start = clock::now();
    auto last = start;
    while (!stop && !runtime.QuitRequested()) {
        int fps = runtime.targetFrameRate() > 0 ? runtime.targetFrameRate() : 60;
        auto frameStart = clock::now();
        // Measured from one frame start to the next, so the sleep is included. After a two-second
        // stall the game advances by only a third of a second, and simulated time falls behind
        // wall time.
        double dt = std::min(std::chrono::duration<double>(frameStart - last).count(), 1.0 / 3.0);
        last = frameStart;
        runtime.Step(dt);
        ++r.frames;
        r.simulatedSeconds += dt;
        auto next = frameStart +
                    std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        // At 50 frames a second a step of 5 ms leaves 15 ms to sleep; a step of 30 ms is past the
        // deadline and the next frame starts at once.
        std::this_thread::sleep_until(next);
    }
    r.wallSeconds = std::chrono::duration<double>(clock::now() - start).count();
    return r;
}

}  // namespace engine
