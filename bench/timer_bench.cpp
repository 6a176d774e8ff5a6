// One frame of the timer service with 100 live timers: all firing every frame (interval 0, unlimited), or
// all waiting (due in an hour). The figure is the whole frame divided by the timers.
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"
#include "foundation/messaging/timer.h"

namespace {

void RunFrames(benchmark::State& state, float delay) {
    const int timers = static_cast<int>(state.range(0));
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    engine::Runtime runtime(options);
    game::Timer* timer = game::Timer::Instance();
    int64_t fired = 0;
    for (int i = 0; i < timers; ++i)
        timer->AddTimer(delay, 0, [&fired] { ++fired; });
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        runtime.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(fired);
    // Seconds per timer per frame (shown in ns by the benchmark's unit scaling).
    state.counters["per_timer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * timers,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithFiringTimers(benchmark::State& state) {
    RunFrames(state, 0.0f);
}
void BM_FrameWithWaitingTimers(benchmark::State& state) {
    RunFrames(state, 3600.0f);
}
BENCHMARK(BM_FrameWithFiringTimers)->Arg(100);
BENCHMARK(BM_FrameWithWaitingTimers)->Arg(100);

}  // namespace
