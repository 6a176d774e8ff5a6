// One late-game interface frame: the head-up display shown over a late-game save (level 60, gold in the
// trillions, castle bar flashing), 1,000 GoldChange sent in the frame, then the frame itself with the
// display's after-update refresh. The quiet variant sends nothing. The popup variants keep the reward popups
// and the small panels alive and hidden beside it; the ball variant is the quiet frame with the bonus ball
// flying and the shaft detail, received-items and award panels alive and hidden.
#include <benchmark/benchmark.h>

#include <any>
#include <vector>

#include "bench/bench_runtime.h"
#include "bench/every_panel.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/scene.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "ui/guide/guide_manager.h"
#include "ui/hud/hud_manager.h"
#include "ui/hud/hud_panel.h"
#include "ui/hud/hud_red_dot.h"
#include "ui/panels/hot_ball.h"
#include "world/battle/battlefield.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"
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

// The rebirth, wheel, task, sign-in, shop, leaderboard and cash panels, each shown once and hidden.
void OpenAndHideProgressionPanels() {
    for (const char* name : {"RebornPanel", "AbschosePanel", "TurntablePanel", "TaskPanel", "SignPanel",
                             "ShopPanel", "RankPanel", "CashOutPanel", "CashPanel"}) {
        if (Vessmark::BaseUI* panel = game::Panels::Show(name, 4, true)) panel->Hide();
    }
    if (Vessmark::BaseUI* panel = game::Panels::Show("RebornTipsPanel", 4, true, true, std::any(1)))
        panel->Hide();
}

void UiFrame(benchmark::State& state, int goldMessages, bool heroPanels = false, bool popups = false,
             bool everyPanel = false, bool progression = false) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::HUDPanel* hud = LateGameDisplay();
        if (!hud) {
            state.SkipWithError("no display");
            return;
        }
        if (heroPanels) BuildHeroPanelsHidden();
        if (popups) OpenAndHidePopups();
        if (everyPanel) state.counters["panels"] = bench::BuildEveryPanelHidden();
        if (progression) OpenAndHideProgressionPanels();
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

// The display over the battle at wave scale, on the world scene: the display shown over the late-game
// save (its start of play lays out the slot buttons), 150 monster bars and 6 hero bars following bare units,
// the display's five red dots flagged and due in every frame (in play: at most once a second) and 1,000
// GoldChange sent in the frame.
template <class T>
T* BarUnit(float x, float y) {
    engine::GameObject* go = engine::GameObject::Create("Unit");
    go->transform()->SetPosition({x, y, 0});
    auto* unit = go->AddComponent<T>();
    unit->hud = engine::GameObject::Create("hud", go->transform())->transform();
    unit->hud->SetLocalPosition({0, 1, 0});
    unit->maxHp = 1000;
    unit->hp = 700;
    return unit;
}

void BM_UiFrameWithOverlays(benchmark::State& state) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        runtime.Step(1.0 / 60.0);
        game::PlayerData::Instance().SetPlayerState(0);
        game::GameWorld::Instance()->Battlefield()->Init();
        auto* overlay = engine::FindObjectOfType<game::HUDManager>();
        const float ground = game::GameHelp::GroundHeight();
        std::vector<game::Monster*> monsters;
        for (int i = 0; i < 150; ++i)
            monsters.push_back(BarUnit<game::Monster>(-2.f + 0.04f * static_cast<float>(i), ground));
        std::vector<game::Hero*> heroes;
        for (int i = 0; i < 6; ++i)
            heroes.push_back(BarUnit<game::Hero>(-4.f + 0.2f * static_cast<float>(i), ground));
        game::HUDPanel* hud = LateGameDisplay();
        auto* dots = hud ? hud->GetComponent<game::HUDRedDot>() : nullptr;
        if (!overlay || !dots) {
            state.SkipWithError("no display with its red dots, or no battle overlay");
            return;
        }
        for (game::Monster* m : monsters)
            overlay->OnMonsterInjured(m);
        for (game::Hero* h : heroes)
            overlay->OnMonsterCreate(h);
        auto& msg = game::MsgCenter::Instance();
        for (int i = 0; i < 10; ++i)
            runtime.Step(1.0 / 60.0);
        const int evaluations = dots->evaluations();
        for (auto _ : state) {
            for (int i = 0; i < 1000; ++i)
                msg.SendMsg(game::MsgType::GoldChange);
            dots->lastTime = 0;
            runtime.Step(1.0 / 60.0);
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["bars"] = static_cast<double>(overlay->BarCount());
        state.counters["slot_buttons"] = static_cast<double>(overlay->addBtns().size());
        state.counters["evaluations_per_frame"] =
            static_cast<double>(dots->evaluations() - evaluations) / frames;
        if (overlay->BarCount() != 156) state.SkipWithError("every unit should have its bar");
        benchmark::DoNotOptimize(hud->gold->text.data());
    }
    game::SingletonRegistry::ResetAllForTests();
}
BENCHMARK(BM_UiFrameWithOverlays)->Unit(benchmark::kMicrosecond);

void BM_UiFrameHeroPanelsHidden(benchmark::State& state) {
    UiFrame(state, 1000, true);
}
BENCHMARK(BM_UiFrameHeroPanelsHidden)->Unit(benchmark::kMicrosecond);

// The same frames with the reward popups and the small panels alive and hidden.
void BM_UiFramePopupsHidden(benchmark::State& state) {
    UiFrame(state, 1000, false, true);
}
BENCHMARK(BM_UiFramePopupsHidden)->Unit(benchmark::kMicrosecond);

void BM_UiFrameQuietPopupsHidden(benchmark::State& state) {
    UiFrame(state, 0, false, true);
}
BENCHMARK(BM_UiFrameQuietPopupsHidden)->Unit(benchmark::kMicrosecond);

// The same frames with every panel of the game built and hidden.
void BM_UiFrameEveryPanelHidden(benchmark::State& state) {
    UiFrame(state, 1000, false, false, true);
}
BENCHMARK(BM_UiFrameEveryPanelHidden)->Unit(benchmark::kMicrosecond);

void BM_UiFrameQuietEveryPanelHidden(benchmark::State& state) {
    UiFrame(state, 0, false, false, true);
}
BENCHMARK(BM_UiFrameQuietEveryPanelHidden)->Unit(benchmark::kMicrosecond);

// The same frames with the progression panels alive and hidden.
void BM_UiFrameProgressionHidden(benchmark::State& state) {
    UiFrame(state, 1000, false, false, false, true);
}
BENCHMARK(BM_UiFrameProgressionHidden)->Unit(benchmark::kMicrosecond);

void BM_UiFrameQuietProgressionHidden(benchmark::State& state) {
    UiFrame(state, 0, false, false, false, true);
}
BENCHMARK(BM_UiFrameQuietProgressionHidden)->Unit(benchmark::kMicrosecond);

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

// The late-game frames (1,000 GoldChange, and quiet) with the guide panel alive: the sequences whose
// triggers the late-game display meets are done, the eight others switched on and waiting.
void UiFrameGuideWaiting(benchmark::State& state, int goldMessages) {
    game::SingletonRegistry::ResetAllForTests();
    {
        engine::Runtime runtime(bench::RuntimeOptions());
        game::HUDPanel* hud = LateGameDisplay();
        // CastleUpgrade, UnlockLine, PlayerUpgrade, UnlockTurnTable, Reborn and Dollar: castle 1 with
        // 5,000 diamonds, no shaft, the experience met, level 60, no cash yet.
        game::PlayerData::Instance().SetGuides(4 | 8 | 16 | 32 | 64 | 128);
        Vessmark::BaseUI* guide = game::Panels::Show("GuidePanel", 10, false);
        for (int i = 0; i < 70; ++i)
            runtime.Step(1.0 / 60.0);
        if (!hud || !guide || !guide->gameObject()->activeInHierarchy()) {
            state.SkipWithError("no display or no guide panel");
            return;
        }
        auto& msg = game::MsgCenter::Instance();
        for (auto _ : state) {
            for (int i = 0; i < goldMessages; ++i)
                msg.SendMsg(game::MsgType::GoldChange);
            runtime.Step(1.0 / 60.0);
        }
        if (game::GuideManager::Running()) state.SkipWithError("a trigger held: a tree took the guide");
        benchmark::DoNotOptimize(hud->gold->text.data());
    }
    game::SingletonRegistry::ResetAllForTests();
}

void BM_UiFrameGuideWaiting(benchmark::State& state) {
    UiFrameGuideWaiting(state, 1000);
}
BENCHMARK(BM_UiFrameGuideWaiting)->Unit(benchmark::kMicrosecond);

void BM_UiFrameQuietGuideWaiting(benchmark::State& state) {
    UiFrameGuideWaiting(state, 0);
}
BENCHMARK(BM_UiFrameQuietGuideWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace
