// The engine's own cost per object per frame: 2,000 active objects with two components that do nothing.
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace {

class Idle : public engine::Component {
protected:
    void Update() override {}
    void LateUpdate() override {}
};
class IdleToo : public engine::Component {};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    engine::Runtime runtime(options);
    for (int i = 0; i < objects; ++i) {
        auto* go = engine::GameObject::Create("o");
        go->AddComponent<Idle>();
        go->AddComponent<IdleToo>();
    }
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        runtime.Step(1.0 / 60.0);
    // Seconds per object per frame (shown in ns by the benchmark's unit scaling).
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(2000);

}  // namespace
