// One late-game interface frame: the head-up display shown over a late-game save (level 60, gold in the
// trillions, castle bar flashing), 1,000 GoldChange sent in the frame, then the frame itself with the
// display's after-update refresh. The quiet variant sends nothing. The popup variants keep the reward popups
// and the small panels alive and hidden beside it.
#include <benchmark/benchmark.h>

#include <any>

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

// The reward popups and the small panels, each shown once and hidden, kept alive by the panel manager.
void OpenAndHidePopups() {
    game::PlayerData::Instance().OfflineTime = 7200;
    for (const char* name :
         {"ResurrectionPanel", "UpGoldPanel", "OfflinePanel", "SettingPanel", "LoginPanel"}) {
        if (Vessmark::BaseUI* panel = game::Panels::Show(name, 4, true)) panel->Hide();
    }
    if (Vessmark::BaseUI* panel = game::Panels::Show("RewardPanel", 4, true, true, std::any(1)))
        panel->Hide();
}

void UiFrame(benchmark::State& state, int goldMessages, bool popups = false) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::HUDPanel* hud = LateGameDisplay();
        if (!hud) {
            state.SkipWithError("no display");
            return;
        }
        if (popups) OpenAndHidePopups();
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

// The same frames with the reward popups and the small panels alive and hidden.
void BM_UiFramePopupsHidden(benchmark::State& state) {
    UiFrame(state, 1000, true);
}
BENCHMARK(BM_UiFramePopupsHidden)->Unit(benchmark::kMicrosecond);

void BM_UiFrameQuietPopupsHidden(benchmark::State& state) {
    UiFrame(state, 0, true);
}
BENCHMARK(BM_UiFrameQuietPopupsHidden)->Unit(benchmark::kMicrosecond);

}  // namespace
