#include "engine/core/driver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/runtime.h"

namespace engine {

DriveResult RunFixed(Runtime& runtime, double seconds, double dt) {
    using clock = std::chrono::steady_clock;
    DriveResult r;
    if (dt <= 0) dt = 1.0 / 60.0;
    auto start = clock::now();
    // Count frames rather than summing dt, so no rounding drift adds or drops a frame.
    const auto frames = static_cast<uint64_t>(seconds / dt + 1e-9);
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
        double dt = std::min(std::chrono::duration<double>(frameStart - last).count(), 1.0 / 3.0);
        last = frameStart;
        runtime.Step(dt);
        ++r.frames;
        r.simulatedSeconds += dt;
        auto next = frameStart +
                    std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(next);
    }
    r.wallSeconds = std::chrono::duration<double>(clock::now() - start).count();
    return r;
}

}  // namespace engine
