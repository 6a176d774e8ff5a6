// One frame of 500 skeletons (the miners of a full mine and the fighters of a wave), each looping a
// 0.5 s walk with two keyed events and a completion handler; the figure is the frame divided by the
// skeletons.
#include <benchmark/benchmark.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace {

void BM_FrameWithSkeletons(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    engine::Runtime runtime(options);
    engine::SkeletonDataAsset rig;
    engine::SkeletonAnimationData walk;
    walk.name = "walk";
    walk.duration = 0.5f;
    walk.events.resize(2);
    walk.events[0].time = 0.1f;
    walk.events[1].time = 0.35f;
    rig.animations.push_back(walk);
    int64_t calls = 0;
    for (int i = 0; i < count; ++i) {
        auto* s = engine::GameObject::Create("Miner")->AddComponent<engine::SkeletonAnimation>();
        s->skeletonDataAsset = &rig;
        s->Initialize();
        auto e = s->state()->SetAnimation(0, "walk", true);
        e->AddComplete([&calls](engine::TrackEntry&) { ++calls; });
        e->AddEvent([&calls](engine::TrackEntry&, const engine::SkeletonEvent&) { ++calls; });
    }
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        runtime.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(calls);
    state.counters["per_skeleton"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithSkeletons)->Arg(500);

}  // namespace
