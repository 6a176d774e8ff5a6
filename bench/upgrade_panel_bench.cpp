// The shaft detail panel's full refresh at level 1 of a 100-level shaft (our data's shaft 1): the cost
// walk over all 99 remaining rows, the four comparison rows, the icons and the texts, with the gold for
// every level so that the "最大" slot is the whole walk.
#include <benchmark/benchmark.h>

#include <any>

#include "bench/bench_runtime.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "foundation/utility/singleton.h"
#include "ui/panels/upgrade_panel.h"
#include "world/run/panels.h"

namespace {

void BM_UpgradePanelRefresh(benchmark::State& state) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        auto& pd = game::PlayerData::Instance();
        pd.SetKvsSetting("adult.kvs");
        pd.SetRole(game::Role::Adult);
        pd.SetHighestUnlockLevel(1, false);
        pd.SetSummonerLevel(1, 1);
        pd.AddGold(1e30);
        if (game::GameDataHelp::Instance().GetLineMaxLevel(1) != 100) {
            state.SkipWithError("shaft 1 has not 100 levels");
            return;
        }
        auto* panel =
            dynamic_cast<game::UpgradePanel*>(game::Panels::Show("UpgradePanel", 4, true, true, std::any(1)));
        if (!panel) {
            state.SkipWithError("no panel");
            return;
        }
        runtime.Step(1.0 / 60.0);
        for (auto _ : state) {
            panel->Refresh();
            benchmark::DoNotOptimize(panel->needGolds.data());
        }
        if (panel->multilCfg[3] != 99) state.SkipWithError("the gold did not pay the whole walk");
    }
    game::SingletonRegistry::ResetAllForTests();
}
BENCHMARK(BM_UpgradePanelRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
