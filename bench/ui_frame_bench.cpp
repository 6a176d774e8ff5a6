// One late-game interface frame: the head-up display shown over a late-game save (level 60, gold in the
// trillions, castle bar flashing), 1,000 GoldChange sent in the frame, then the frame itself with the
// display's after-update refresh. The quiet variant sends nothing; the ball variant is the quiet frame with
// the bonus ball flying and the popups of the shaft detail, received items and award alive and hidden.
#include <benchmark/benchmark.h>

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

void UiFrame(benchmark::State& state, int goldMessages) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::HUDPanel* hud = LateGameDisplay();
        if (!hud) {
            state.SkipWithError("no display");
            return;
        }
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
