// The rebirth red dot's test on the compiled tables: every attribute owned, none affordable (the whole list
// walked, the worst case) and the first affordable (the best).
#include <benchmark/benchmark.h>

#include "bench/bench_runtime.h"
#include "bench/profile_window.h"
#include "data/save/player_data.h"
#include "foundation/utility/singleton.h"
#include "ui/panels/reborn_panel.h"

namespace {

void Run(benchmark::State& state, int diamonds) {
    game::SingletonRegistry::ResetAllForTests();
    engine::Runtime runtime(bench::RuntimeOptions());
    game::PlayerData& pd = game::PlayerData::Instance();
    pd.SetKvsSetting("bench-reborn.kvs");
    pd.SaveRebornBuffList({1, 2, 3, 4, 5});
    for (int id = 1; id <= 5; ++id)
        pd.SetRebornLevel(id, 3);
    pd.AddDiamond(diamonds - pd.GetDiamond());
    const bool expected = diamonds > 0;
    bench::ProfileWindow profile;
    for (auto _ : state) {
        const bool dot = game::RebornPanel::Check();
        benchmark::DoNotOptimize(dot);
        if (dot != expected) {
            state.SkipWithError("unexpected answer");
            break;
        }
    }
}

void BM_RebornCheckWalksAll(benchmark::State& state) {
    Run(state, 0);
}
BENCHMARK(BM_RebornCheckWalksAll)->Unit(benchmark::kNanosecond);

void BM_RebornCheckFirstPays(benchmark::State& state) {
    Run(state, 100000);
}
BENCHMARK(BM_RebornCheckFirstPays)->Unit(benchmark::kNanosecond);

}  // namespace
