// The interface's costs: hit tests over a screen full of panels (as kept, after a move, after a switch,
// through a cover with a hole), and one frame of many running tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "ui/widgets/hollow_out_mask.h"

namespace {

// 10 panels of 30 widgets each (300 graphics), the last panel on top; answers the panels.
std::vector<engine::RectTransform*> Panels() {
    engine::Canvas* canvas = engine::CreateCanvas();
    std::vector<engine::RectTransform*> panels;
    for (int p = 0; p < 10; ++p) {
        auto* panel = engine::CreateUIObject("Panel", canvas->rectTransform());
        panels.push_back(static_cast<engine::RectTransform*>(panel->transform()));
        panels.back()->Stretch();
        for (int w = 0; w < 30; ++w) {
            auto* go = engine::CreateUIObject("W", panel->transform());
            auto* rt = static_cast<engine::RectTransform*>(go->transform());
            rt->SetSizeDelta({100, 40});
            rt->SetAnchoredPosition(
                {static_cast<float>(w % 5) * 110 - 220, static_cast<float>(w / 5) * 50 - 150});
            go->AddComponent<engine::Image>();
        }
    }
    return panels;
}

// A hit at the centre, nothing changed since the last query.
void BM_HitTestPanels(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    Panels();
    runtime.Step(1.0 / 60.0);
    auto& events = engine::EventSystem::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(events.ObjectAt({360, 640}));
}
BENCHMARK(BM_HitTestPanels)->Unit(benchmark::kMicrosecond);

// Every graphic under the centre (one a panel), nothing changed.
void BM_RaycastAllPanels(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    Panels();
    runtime.Step(1.0 / 60.0);
    auto& events = engine::EventSystem::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(events.RaycastAll({360, 640}));
}
BENCHMARK(BM_RaycastAllPanels)->Unit(benchmark::kMicrosecond);

// The same hit after one panel moved (its 30 screen rectangles are recomputed).
void BM_HitTestOnePanelMoved(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    auto panels = Panels();
    runtime.Step(1.0 / 60.0);
    auto& events = engine::EventSystem::Get();
    float x = 0;
    for (auto _ : state) {
        x = x == 0 ? 1.0f : 0.0f;
        panels[3]->SetAnchoredPosition({x, 0});
        benchmark::DoNotOptimize(events.ObjectAt({360, 640}));
    }
}
BENCHMARK(BM_HitTestOnePanelMoved)->Unit(benchmark::kMicrosecond);

// The same hit after a widget was switched on or off (the whole list is rebuilt).
void BM_HitTestAfterAWidgetSwitched(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    auto panels = Panels();
    runtime.Step(1.0 / 60.0);
    auto& events = engine::EventSystem::Get();
    engine::GameObject* widget = panels[0]->GetChild(0)->gameObject();
    for (auto _ : state) {
        widget->SetActive(!widget->activeSelf());
        benchmark::DoNotOptimize(events.ObjectAt({360, 640}));
    }
}
BENCHMARK(BM_HitTestAfterAWidgetSwitched)->Unit(benchmark::kMicrosecond);

// The same scene under a full-screen cover whose hole is over a widget of the top panel: a hit in the hole
// goes through the cover's filter (the target's screen rectangle) to the widget.
void BM_HitTestThroughHoleMask(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    auto panels = Panels();
    auto* cover = engine::CreateUIObject("Cover", panels[0]->parent());
    static_cast<engine::RectTransform*>(cover->transform())->Stretch();
    auto* mask = cover->AddComponent<game::HollowOutMask>();
    auto* target = static_cast<engine::RectTransform*>(panels.back()->GetChild(12));
    mask->SetTarget(target);
    runtime.Step(1.0 / 60.0);
    auto& events = engine::EventSystem::Get();
    engine::Vector2 inHole = engine::EventSystem::ScreenPointOf(target->gameObject());
    if (events.ObjectAt(inHole) != target->gameObject())
        state.SkipWithError("the hole does not reach its target");
    for (auto _ : state)
        benchmark::DoNotOptimize(events.ObjectAt(inHole));
}
BENCHMARK(BM_HitTestThroughHoleMask)->Unit(benchmark::kMicrosecond);

// One frame with `n` position tweens running.
void BM_TweenFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Runtime runtime(bench::RuntimeOptions());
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
