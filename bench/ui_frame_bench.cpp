// One late-game interface frame: the head-up display shown over a late-game save (level 60, gold in the
// trillions, castle bar flashing), 1,000 GoldChange sent in the frame, then the frame itself with the
// display's after-update refresh. The quiet variant sends nothing. The popup variants keep the reward popups
// and the small panels alive and hidden beside it; the ball variant is the quiet frame with the bonus ball
// flying and the shaft detail, received-items and award panels alive and hidden.
#include <benchmark/benchmark.h>

#include <any>

#include "bench/bench_runtime.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "ui/hud/hud_panel.h"
#include "ui/panels/hot_ball.h"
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

// The quiet frame with the bonus ball in flight (its paths slowed so that it flies through the whole run)
// and the shaft detail, received-items and award panels alive and hidden.
void BM_UiFrameBallFlying(benchmark::State& state) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::HUDPanel* hud = LateGameDisplay();
        auto* ball = hud ? hud->gameObject()->GetComponentInChildren<game::HotBall>(true) : nullptr;
        if (!ball) {
            state.SkipWithError("no ball");
            return;
        }
        for (const char* name : {"UpgradePanel", "GetPanel", "HotBallAwardPanel"}) {
            if (Vessmark::BaseUI* panel = game::Panels::Create(name, 4)) panel->Hide();
        }
        for (auto& path : ball->paths)
            path.speed = 1e-3f;
        ball->isAD = true;
        ball->Play();
        ball->t = 1e9f;
        runtime.Step(1.0 / 60.0);
        for (auto _ : state)
            runtime.Step(1.0 / 60.0);
        if (!ball->Flying()) state.SkipWithError("the ball landed");
    }
    game::SingletonRegistry::ResetAllForTests();
}
BENCHMARK(BM_UiFrameBallFlying)->Unit(benchmark::kMicrosecond);

}  // namespace
