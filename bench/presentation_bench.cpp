// The presentation's per-frame work: the effect player's walk over its live effects (none due), and the
// camera step with two cameras and three running shakes followed by 500 visibility questions.
#include <benchmark/benchmark.h>

#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/time/wall_clock.h"
#include "world/presentation/camera_shake.h"
#include "world/presentation/effect_help.h"

namespace {

// Two cases share one pattern: build a runtime from BenchOptions, fill a scene, step it so the new
// objects are in place, then time direct calls to the per-frame work instead of whole frames.
// Because the timed loop bypasses Runtime::Step, it excludes the rest of the engine's frame.
// Checks on the scene's size turn a wrongly built case into an error instead of a plausible
// figure.
engine::RuntimeOptions BenchOptions() {
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    return options;
}

// The after-update walk on its own.
class WalkedEffectHelp : public game::EffectHelp {
public:
    using game::EffectHelp::LateUpdate;
};

void BM_EffectHelpWalk(benchmark::State& state) {
    engine::Runtime runtime(BenchOptions());
    auto* help = engine::GameObject::Create("EffectHelp")->AddComponent<WalkedEffectHelp>();
    const int count = static_cast<int>(state.range(0));
    // The lifetime of a million seconds keeps the effects alive through the run, so each walk
    // meets the same number of entries.
    for (int i = 0; i < count; ++i)
        help->PlayEffect("Effect/UiEffect/P_Effect_GoldBlast_03", engine::Vector3{0, 0, 0}, 1e6f);
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        help->LateUpdate();
    // A count that has changed means effects ended during timing and the walks grew shorter, so
    // the result is rejected.
    if (help->effects.size() != static_cast<size_t>(count)) state.SkipWithError("effects were handed back");
}
BENCHMARK(BM_EffectHelpWalk)->Arg(200)->Unit(benchmark::kMicrosecond);

// The world's two cameras, three shakes on the lower one, and 500 sprites over both views.
void BM_CameraStepAndVisibility(benchmark::State& state) {
    engine::Runtime runtime(BenchOptions());
    auto camera = [](const char* name, engine::Vector3 at, float depth) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<engine::Camera>();
        c->depth = depth;
        return c;
    };
    engine::Camera* main = camera("Main Camera", {0, 30, -10}, 0);
    // The masks split the layers: this camera leaves out 8 and 5, the second takes 8 alone, so no
    // sprite below is in both masks.
    main->cullingMask = ~((1 << 8) | (1 << 5));
    engine::Camera* yard = camera("OreYardCamera", {0, 0, -10}, 1);
    yard->rect = {0, 0, 1, 0.4f};
    yard->cullingMask = 1 << 8;
    for (int i = 0; i < 3; ++i) {
        auto* go = engine::GameObject::Create("shake");
        // The object stays inactive until the shake's camera, duration and force are set, so it
        // doesn't start running on default values.
        go->SetActive(false);
        auto* s = go->AddComponent<game::CameraShake>();
        s->camera = yard;
        s->duration = 1e6f;
        s->positionForce = {0, 0.3f, 0};
        go->SetActive(true);
    }
    std::vector<engine::SpriteRenderer*> sprites;
    const int count = static_cast<int>(state.range(0));
    // Even indices go on layer 8 and odd ones on layer 0, in rows of 20. Sprite 43, for example,
    // is on layer 0 at x -7, y -6.
    for (int i = 0; i < count; ++i) {
        auto* go = engine::GameObject::Create("sprite");
        go->SetLayer(i % 2 == 0 ? 8 : 0);
        go->transform()->SetPosition(
            {static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) * 2 - 10, 0});
        sprites.push_back(go->AddComponent<engine::SpriteRenderer>());
    }
    runtime.Step(1.0 / 60.0);
    runtime.Step(1.0 / 60.0);
    // Raised before the loop, this error keeps the loop from running at all.
    if (game::CameraShake::shakes.size() != 3) state.SkipWithError("the shakes are not running");
    int visible = 0;
    for (auto _ : state) {
        engine::Camera::RunCameraStep();
        for (auto* s : sprites)
            visible += s->isVisible();
    }
    benchmark::DoNotOptimize(visible);
}
BENCHMARK(BM_CameraStepAndVisibility)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
