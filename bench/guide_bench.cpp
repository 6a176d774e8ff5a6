// The tutorial's panel: building "UI/GuidePanel" with its fourteen trees (the panel manager's create, the
// trees read from the template), and one frame's tick of the fourteen trees waiting on their triggers on
// the world scene with the display shown, over a save where no trigger holds.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/scene.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/singleton.h"
#include "ui/guide/guide_manager.h"
#include "world/battle/battlefield.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"
#include "world/run/panels.h"

namespace {

void BM_GuidePanelBuild(benchmark::State& state) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::GameDataHelp::Instance();
        size_t trees = 0;
        for (auto _ : state) {
            Vessmark::BaseUI* panel = game::Panels::Create("GuidePanel", 10);
            if (!panel) {
                state.SkipWithError("no guide panel");
                break;
            }
            state.PauseTiming();
            trees = panel->gameObject()->GetComponentsInChildren<engine::bt::BehaviorTree>(true).size();
            Vessmark::UIManager::Instance()->DestroyUI(panel);
            runtime.Step(1.0 / 60.0);
            state.ResumeTiming();
        }
        state.counters["trees"] = static_cast<double>(trees);
        if (trees != 14) state.SkipWithError("the panel should hold 14 trees");
    }
    game::SingletonRegistry::ResetAllForTests();
}
BENCHMARK(BM_GuidePanelBuild)->Unit(benchmark::kMicrosecond);

// A mid-game player whom no sequence fits yet: prologue done, three shafts, level 3, castle 2, no
// diamonds, a cash total already, the experience short of the next level.
void SaveWithNoTriggerHolding() {
    auto& pd = game::PlayerData::Instance();
    pd.SetKvsSetting("adult.kvs");
    pd.SetRole(game::Role::Adult);
    pd.SetStory(1);
    pd.SetSignFlag(1);
    pd.SetGuides(0);
    for (int shaft = 1; shaft <= 3; ++shaft)
        pd.SetSummonerLevel(shaft, 5);
    pd.SetHighestUnlockLevel(3, true);
    pd.SetPlayerLevel(3);
    pd.SetBattlefieldLevel(2);
    pd.SetDollarGet(150);
}

void BM_GuideTreesWaiting(benchmark::State& state) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        SaveWithNoTriggerHolding();
        game::GameDataHelp::Instance();
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        runtime.Step(1.0 / 60.0);
        game::GameWorld::Instance()->Battlefield()->Init();
        game::Panels::Show("HUDPanel", 3, false);
        Vessmark::BaseUI* panel = game::Panels::Show("GuidePanel", 10, false);
        // The switch-on: 1 s of game time.
        for (int i = 0; i < 70; ++i)
            runtime.Step(1.0 / 60.0);
        std::vector<engine::bt::BehaviorTree*> trees;
        if (panel) {
            for (auto* t : panel->gameObject()->GetComponentsInChildren<engine::bt::BehaviorTree>(false))
                trees.push_back(t);
        }
        if (trees.size() != 14) {
            state.SkipWithError("all 14 trees should be switched on");
            return;
        }
        for (auto _ : state) {
            for (engine::bt::BehaviorTree* t : trees)
                t->Step();
        }
        if (game::GuideManager::Running()) state.SkipWithError("a trigger held: a tree took the guide");
        state.counters["trees"] = static_cast<double>(trees.size());
    }
    game::SingletonRegistry::ResetAllForTests();
}
BENCHMARK(BM_GuideTreesWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace
