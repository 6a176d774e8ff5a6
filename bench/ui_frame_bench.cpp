// One late-game interface frame: the head-up display shown over a late-game save (level 60, gold in the
// trillions, castle bar flashing), 1,000 GoldChange sent in the frame, then the frame itself with the
// display's after-update refresh. The quiet variant sends nothing.
#include <benchmark/benchmark.h>

#include "bench/bench_runtime.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "ui/hud/hud_panel.h"
#include "world/run/panels.h"

namespace {

game::HUDPanel* LateGameDisplay() {
    auto& pd = game::PlayerData::Instance();
    pd.SetKvsSetting("adult.kvs");
    pd.SetRole(game::Role::Adult);
    pd.SetStory(1);
    pd.SetSignFlag(1);
    pd.SetPlayerLevel(60);
    pd.AddPlayerExp(123456, true);
    pd.AddGold(4.2e12);
    pd.AddDiamond(5000);
    game::GameDataHelp::Instance();
    auto* hud = dynamic_cast<game::HUDPanel*>(game::Panels::Show("HUDPanel", 3, false));
    game::MsgCenter::Instance().SendMsg(game::MsgType::HpChange, {150, 1000});
    return hud;
}

// The hero and castle panels built once and hidden, as after a visit to each: they must cost a frame
// nothing (the castle panel keeps its two hero messages, the others listen only while shown).
void BuildHeroPanelsHidden() {
    for (const char* name : {"HeroPanel", "CastlePanel", "HeroChoosePanel", "PreviewPanel"}) {
        if (Vessmark::BaseUI* panel = game::Panels::Show(name, 4, true)) panel->Hide();
    }
}

void UiFrame(benchmark::State& state, int goldMessages, bool heroPanels = false) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::HUDPanel* hud = LateGameDisplay();
        if (!hud) {
            state.SkipWithError("no display");
            return;
        }
        if (heroPanels) BuildHeroPanelsHidden();
        auto& msg = game::MsgCenter::Instance();
        runtime.Step(1.0 / 60.0);
        for (auto _ : state) {
            for (int i = 0; i < goldMessages; ++i)
                msg.SendMsg(game::MsgType::GoldChange);
            runtime.Step(1.0 / 60.0);
        }
        benchmark::DoNotOptimize(hud->gold->text.data());
    }
    game::SingletonRegistry::ResetAllForTests();
}

void BM_UiFrame(benchmark::State& state) {
    UiFrame(state, 1000);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

void BM_UiFrameQuiet(benchmark::State& state) {
    UiFrame(state, 0);
}
BENCHMARK(BM_UiFrameQuiet)->Unit(benchmark::kMicrosecond);

void BM_UiFrameHeroPanelsHidden(benchmark::State& state) {
    UiFrame(state, 1000, true);
}
BENCHMARK(BM_UiFrameHeroPanelsHidden)->Unit(benchmark::kMicrosecond);

}  // namespace
