// The tutorial's panel: building "UI/GuidePanel" with its fourteen trees (the panel manager's create, the
// trees read from the template), and a frame of the world scene with the display shown over a save where no
// trigger holds, with the fourteen trees waiting and without them.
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

// One frame of the world scene with the display shown and the guide panel built: its fourteen trees switched
// on and waiting on their triggers (each looks five times a second), or no guide panel. The trees' share of
// a frame is the difference of the two.
void GuideFrame(benchmark::State& state, bool treesOn) {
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
        // The display's show starts play, whose guide check opens the panel; without the trees every bit is
        // set, so it switches nothing on and goes.
        if (!treesOn) game::PlayerData::Instance().SetGuides((1 << 14) - 1);
        Vessmark::BaseUI* panel = treesOn ? game::Panels::Show("GuidePanel", 10, false) : nullptr;
        for (int i = 0; i < 70; ++i)
            runtime.Step(1.0 / 60.0);
        size_t on = 0;
        if (panel) {
            for (auto* t : panel->gameObject()->GetComponentsInChildren<engine::bt::BehaviorTree>(false))
                on += t->status() == engine::bt::TaskStatus::Running ? 1 : 0;
        }
        if (on != (treesOn ? 14u : 0u)) {
            state.SkipWithError("the 14 trees should be running (none without the panel)");
            return;
        }
        for (auto _ : state)
            runtime.Step(1.0 / 60.0);
        if (game::GuideManager::Running()) state.SkipWithError("a trigger held: a tree took the guide");
        state.counters["trees"] = static_cast<double>(on);
    }
    game::SingletonRegistry::ResetAllForTests();
}

void BM_GuideTreesWaiting(benchmark::State& state) {
    GuideFrame(state, true);
}
// 50 s of game time: the boss button, the first trigger that holds by itself, comes 60 s into play at the
// earliest.
BENCHMARK(BM_GuideTreesWaiting)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_GuideTreesOff(benchmark::State& state) {
    GuideFrame(state, false);
}
BENCHMARK(BM_GuideTreesOff)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
