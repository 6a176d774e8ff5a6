// The presentation's per-frame work: the effect player's walk over its live effects (none due), and the
// camera step with two cameras and three running shakes followed by 500 visibility questions.
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"
#include "world/presentation/effect_help.h"

namespace {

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
    for (int i = 0; i < count; ++i)
        help->PlayEffect("Effect/UiEffect/P_Effect_GoldBlast_03", engine::Vector3{0, 0, 0}, 1e6f);
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        help->LateUpdate();
    if (help->effects.size() != static_cast<size_t>(count)) state.SkipWithError("effects were handed back");
}
BENCHMARK(BM_EffectHelpWalk)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
