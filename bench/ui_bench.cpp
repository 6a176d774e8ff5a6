// The interface's costs: hit tests over a screen full of panels (as kept, after a move, after a switch,
// through a cover with a hole), and one frame of many running tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "ui/widgets/hollow_out_mask.h"
#include "ui/widgets/occlusion_manager.h"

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

// One fading step with 200 registered children in ten columns, 40 of them on the view line (so the 32-hit
// buffer is full), each fading down or resting at the floor.
void BM_OcclusionStep(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    auto* eye = engine::GameObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({0, 0, -10});
    eye->AddComponent<engine::Camera>();
    auto* agent = engine::GameObject::Create("Agent");
    agent->transform()->SetPosition({0, 0, 100});
    engine::Material own;
    auto* root = engine::GameObject::Create("Buildings");
    root->SetActive(false);
    for (int i = 0; i < 200; ++i) {
        auto* go = engine::GameObject::Create("Wall", root->transform());
        go->SetLayer(8);
        // Ten columns of 20 along z; columns 4 and 5 stand on the view line, one between the other's walls.
        int column = i / 20;
        bool onLine = column == 4 || column == 5;
        float x = onLine ? 0.0f : (static_cast<float>(column) - 4.5f) * 3;
        float z = static_cast<float>(i % 20) * 4 + (column == 5 ? 2.0f : 0.0f);
        go->transform()->SetPosition({x, 0, z});
        go->AddComponent<engine::MeshRenderer>()->material = &own;
        go->AddComponent<engine::BoxCollider>();
    }
    auto* manager = root->AddComponent<game::OcclusionManager>();
    manager->layer = 1 << 8;
    manager->SetAgent(agent->transform());
    manager->hitsLength = 32;
    root->SetActive(true);
    if (manager->map.size() != 200 || !manager->material.get())
        state.SkipWithError("the scene is not set up");
    manager->Step(1.0f / 60);
    if (manager->record.size() != 32) state.SkipWithError("the buffer is not full");
    for (auto _ : state)
        manager->Step(1.0f / 60);
}
BENCHMARK(BM_OcclusionStep)->Unit(benchmark::kMicrosecond);

}  // namespace
