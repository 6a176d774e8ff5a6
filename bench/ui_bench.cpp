// The interface's costs: a hit test over a screen full of panels, and one frame of many running tweens.
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace {

engine::RuntimeOptions Options() {
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    return options;
}

// 10 panels of 30 widgets each (300 graphics), the last panel on top; a hit at the centre.
void BM_HitTestPanels(benchmark::State& state) {
    engine::Runtime runtime(Options());
    engine::Canvas* canvas = engine::CreateCanvas();
    for (int p = 0; p < 10; ++p) {
        auto* panel = engine::CreateUIObject("Panel", canvas->rectTransform());
        static_cast<engine::RectTransform*>(panel->transform())->Stretch();
        for (int w = 0; w < 30; ++w) {
            auto* go = engine::CreateUIObject("W", panel->transform());
            auto* rt = static_cast<engine::RectTransform*>(go->transform());
            rt->SetSizeDelta({100, 40});
            rt->SetAnchoredPosition(
                {static_cast<float>(w % 5) * 110 - 220, static_cast<float>(w / 5) * 50 - 150});
            go->AddComponent<engine::Image>();
        }
    }
    runtime.Step(1.0 / 60.0);
    auto& events = engine::EventSystem::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(events.ObjectAt({360, 640}));
}
BENCHMARK(BM_HitTestPanels)->Unit(benchmark::kMicrosecond);

// One frame with `n` position tweens running.
void BM_TweenFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Runtime runtime(Options());
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::Create("t");
        engine::tween::Move(go->transform(), {100, 100, 0}, 1e6f).SetEase(engine::Ease::OutQuad);
    }
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        runtime.Step(1.0 / 60.0);
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenFrame)->Arg(1000);

}  // namespace
