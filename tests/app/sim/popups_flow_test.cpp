// The reward popups in the booted game, from the fixture saves, acted on through the event system only:
// the revive panel of a fallen run, the level-up panel of an early player, the offline panel after two
// hours away, and the settings switches.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/sim/scripted_player.h"
#include "data/save/player_data.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/hud/hud_panel.h"
#include "ui/panels/offline_panel.h"
#include "ui/panels/resurrection_panel.h"
#include "ui/panels/setting_panel.h"
#include "ui/panels/up_gold_panel.h"
#include "world/battle/item_help.h"
#include "world/presentation/audio_manager.h"
#include "world/presentation/sound_manager.h"

namespace {

using game::PlayerData;

class PopupsFlowTest : public testing_support::BootTest {
protected:
    // A click on the object at `path` below the panel's root, through the hit test.
    static bool Click(Vessmark::BaseUI* panel, const std::string& path) {
        engine::Transform* t = panel ? panel->transform()->Find(path) : nullptr;
        if (!t) return false;
        engine::GameObject* hit = engine::EventSystem::Get().Click(t->gameObject());
        if (hit != t->gameObject()) ADD_FAILURE() << path << " took by " << (hit ? hit->name() : "nothing");
        return hit == t->gameObject();
    }
};

TEST_F(PopupsFlowTest, AFallenRunShowsTheReviveAndTheFreeReviveRunsTheWorldAgain) {
    BootSave("fallen");
    ASSERT_EQ(PlayerData::Instance().GetPlayerState(), -1);
    auto* revive = Shown<game::ResurrectionPanel>();
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(Ui()->FindUILayerInfo(revive), 4);
    EXPECT_TRUE(Click(revive, "Window/reviveBtn"));
    Seconds(3);
    EXPECT_EQ(Shown<game::ResurrectionPanel>(), nullptr);
    EXPECT_EQ(PlayerData::Instance().GetPlayerState(), 0);
    EXPECT_EQ(log_.Count(engine::LogType::Exception), 0);
}

TEST_F(PopupsFlowTest, AnEarlyPlayerLevelsUpThroughTheDisplaysButtonAndThePlainCollect) {
    BootSave("early");
    auto* hud = Shown<game::HUDPanel>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->upgradeBtn->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Click(hud, "upgradeBtn"));
    auto* up = Shown<game::UpGoldPanel>();
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->btn->activeSelf());
    Seconds(3.2);
    ASSERT_TRUE(up->btn->activeSelf());
    const double gold = PlayerData::Instance().GetGold2();
    EXPECT_TRUE(Click(up, "Window/btn"));
    Step(2);
    EXPECT_EQ(Shown<game::UpGoldPanel>(), nullptr);
    EXPECT_EQ(PlayerData::Instance().GetPlayerLevel(), 6);
    EXPECT_EQ(PlayerData::Instance().GetPlayerExp() < 50, true);
    EXPECT_GE(PlayerData::Instance().GetGold2() - gold, 2000);
    EXPECT_EQ(hud->lvInfo->text, "等级 6");
}

TEST_F(PopupsFlowTest, AfterTwoHoursAwayTheOfflinePanelPaysItsGold) {
    BootSave("away");
    auto* offline = Shown<game::OfflinePanel>();
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(Ui()->FindUILayerInfo(offline), 11);
    EXPECT_EQ(offline->info->text, "2 小时 0 分钟");
    const double owed = offline->gold;
    EXPECT_GT(owed, 0);
    Seconds(3.2);
    const double gold = PlayerData::Instance().GetGold2();
    EXPECT_TRUE(Click(offline, "Window/btn"));
    Step(2);
    EXPECT_EQ(Ui()->FindUI("OfflinePanel"), nullptr);
    EXPECT_GE(PlayerData::Instance().GetGold2() - gold, owed - 1);
}

TEST_F(PopupsFlowTest, TheSettingsSwitchesTurnTheSoundOffAndOn) {
    BootSave("mid");
    auto* hud = Shown<game::HUDPanel>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Click(hud, "group/settingBtn"));
    auto* settings = Shown<game::SettingPanel>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->sound->isOn());
    game::AudioManager* audio = game::AudioManager::Instance();
    EXPECT_TRUE(Click(settings, "Window/sound"));
    EXPECT_FALSE(settings->sound->isOn());
    EXPECT_EQ(audio->EffectVolume(), 0);
    EXPECT_EQ(audio->UIVolume(), 0);
    EXPECT_TRUE(Click(settings, "Window/sound"));
    EXPECT_FLOAT_EQ(audio->EffectVolume(), 0.8f);
    EXPECT_TRUE(Click(settings, "Window/miusc"));
    EXPECT_EQ(audio->BackgroundVolme(), 0);
    EXPECT_TRUE(Click(settings, "Window/miusc"));
    EXPECT_FLOAT_EQ(audio->BackgroundVolme(), 0.8f);
    EXPECT_TRUE(Click(settings, "Window/closeBtn"));
    EXPECT_EQ(Shown<game::SettingPanel>(), nullptr);
}

// The scripted player takes the popups as a person does: the video when it is clickable at its rate, else
// the plain button; the display's level-up button whenever it shows.
TEST_F(PopupsFlowTest, TheScriptedPlayerRevivesAndLevelsUpThroughThePopups) {
    struct Case {
        const char* save;
        double videoRate;
        const char* action;
    };
    const Case cases[] = {
        {"fallen", 0, "tap:collect:ResurrectionPanel"},
        {"away", 1, "tap:video:OfflinePanel"},
        {"early", 0, "tap:collect:UpGoldPanel"},
        {"away", 0, "tap:collect:OfflinePanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.save << " at rate " << c.videoRate);
        BootSave(c.save);
        const int level = PlayerData::Instance().GetPlayerLevel();
        game::sim::PlayerOptions options;
        options.videoRate = c.videoRate;
        game::sim::ScriptedPlayer player(options);
        for (int i = 0; i < 30 * 40; ++i) {
            player.BeforeFrame();
            Step(1);
        }
        const auto& actions = player.actions();
        EXPECT_GE(actions.count(c.action) ? actions.at(c.action) : 0, 1);
        EXPECT_EQ(PlayerData::Instance().GetPlayerState(), 0);
        if (std::string(c.save) == "early") {
            EXPECT_GE(actions.count("tap:level-up") ? actions.at("tap:level-up") : 0, 1);
            EXPECT_GT(PlayerData::Instance().GetPlayerLevel(), level);
        }
        EXPECT_EQ(Ui()->FindUI("OfflinePanel"), nullptr);
    }
}

// The same with the screen on the revive panel's own layer, opened after it (seed 4 opened the hero
// screens in the frames after a fall): it is played and closed by its own rules first, since taps on the
// revive panel under it would only reach its cover, for ever.
TEST_F(PopupsFlowTest, AScreenOnTheReviveLayerIsPlayedFirstAndTheCastleRevived) {
    BootSave("fallen");
    ASSERT_NE(Shown<game::ResurrectionPanel>(), nullptr);
    ASSERT_NE(Ui()->Show("HeroPanel", 4, true, true), nullptr);
    game::sim::PlayerOptions options;
    options.videoRate = 0;
    game::sim::ScriptedPlayer player(options);
    for (int i = 0; i < 30 * 40 && PlayerData::Instance().GetPlayerState() != 0; ++i) {
        player.BeforeFrame();
        Step(1);
    }
    EXPECT_EQ(PlayerData::Instance().GetPlayerState(), 0);
    EXPECT_FALSE(Ui()->HasShow("HeroPanel"));
    const auto& actions = player.actions();
    EXPECT_GE(actions.count("tap:close-hero-panel") ? actions.at("tap:close-hero-panel") : 0, 1);
}

// A hero screen opened during the fall sits on layer 5 above the revive panel and takes its taps: the player
// closes it and then revives (seed 1 of the pacing runs stayed fallen for hours without this).
TEST_F(PopupsFlowTest, AScreenOverTheReviveIsClosedFirstAndTheRunRevives) {
    BootSave("fallen");
    ASSERT_NE(Shown<game::ResurrectionPanel>(), nullptr);
    Vessmark::BaseUI* cover = Ui()->Show("HeroPanel", 5, true, true);
    ASSERT_NE(cover, nullptr);
    Step(2);
    game::sim::PlayerOptions options;
    options.videoRate = 0;
    game::sim::ScriptedPlayer player(options);
    for (int i = 0; i < 30 * 20; ++i) {
        player.BeforeFrame();
        Step(1);
    }
    const auto& actions = player.actions();
    EXPECT_GE(actions.count("tap:close-cover") ? actions.at("tap:close-cover") : 0, 1);
    EXPECT_GE(
        actions.count("tap:collect:ResurrectionPanel") ? actions.at("tap:collect:ResurrectionPanel") : 0, 1);
    EXPECT_EQ(PlayerData::Instance().GetPlayerState(), 0);
}

// The display's sign-in opened over a shaft's detail or a chest's received items (a boss fight's end shows
// the display again on a new day) takes the taps on their close buttons: the player answers the sign-in
// first, then closes what lay under it (29 of 200 fresh seeds stood for good under the sign-in without this).
TEST_F(PopupsFlowTest, ASignInOverAnotherPopupIsAnsweredFirstAndTheOtherClosed) {
    struct Case {
        const char* panel;
        int layer;
        std::any arg;
        const char* tap;
    };
    const Case cases[] = {
        {"UpgradePanel", 4, std::any(1), "tap:detail-close"},
        // A chest of one gold pile, as a fight's drop hands it over.
        {"GetPanel", 8, std::any(std::vector<int>{1, static_cast<int>(game::ChestType::Fight), 1}),
         "tap:get-close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        BootSave("signin");
        ASSERT_TRUE(Ui()->HasShow("SignPanel"));
        Ui()->Hide("SignPanel");
        ASSERT_NE(Ui()->Show(c.panel, c.layer, true, true, c.arg), nullptr);
        ASSERT_NE(Ui()->Show("SignPanel", 8, true, true), nullptr);
        Step(2);
        game::sim::PlayerOptions options;
        options.videoRate = 0;
        game::sim::ScriptedPlayer player(options);
        for (int i = 0; i < 30 * 30; ++i) {
            player.BeforeFrame();
            Step(1);
        }
        EXPECT_FALSE(Ui()->HasShow("SignPanel"));
        EXPECT_FALSE(Ui()->HasShow(c.panel));
        EXPECT_EQ(PlayerData::Instance().GetSignNum(), 7) << "the seventh day was taken";
        const auto& actions = player.actions();
        // One for the popup under the sign-in, one for the sign-in's own received items.
        EXPECT_LE(actions.count(c.tap) ? actions.at(c.tap) : 0, 2) << "taps on a covered panel";
    }
}

}  // namespace
