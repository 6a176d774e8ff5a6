// The level-up panel on its real template: the award, the plain button's wait, the interstitial pacing,
// the video's three times, the rise itself and its messages.
#include "ui/panels/up_gold_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "services/adverts/interstitial_ad_panel.h"
#include "tests/ui/panels/popup_fixture.h"

namespace {

using engine::AdShowOutcome;
using game::MsgType;

constexpr const char* kInterstitialId = "1000000000001";  // "int_UpGold" in the channel settings

class UpGoldPanelTest : public testing_support::PopupTest {
protected:
    // Every test starts with the video loaded, so a video button that is off can't be put down to
    // a missing advert.
    UpGoldPanelTest() {
        MakeAdverts(true);
        WaitForVideo(game::AD::video_UpGold);
    }
    game::UpGoldPanel* Show() { return Open<game::UpGoldPanel>("UpGoldPanel", 4, true); }
    // Gives the level exactly the experience its row asks for. The row isn't checked for null, so
    // the level must exist in the table.
    void AtLevel(int level) {
        player().SetPlayerLevel(level);
        player().AddPlayerExp(game::GameDataHelp::Instance().GetPlayerLevelConfig(level)->exp, true);
    }
    // The plain table value, before the doubling of a rebirth or the tripling of the video.
    static double Award(int level) {
        return game::GameDataHelp::Instance().GetPlayerLevelConfig(level)->awardGold;
    }
    // Counts over everything logged so far, so a test that looks at a single collect compares the
    // number before and after it.
    static int Opportunities() {
        const auto names = AnalyticsNames();
        return static_cast<int>(std::count(names.begin(), names.end(), "int_opportunity"));
    }
    // Game seconds in long steps (the pacing looks at the clock only).
    void Wait(double seconds) { StepSeconds(seconds, 0.5); }
};

TEST_F(UpGoldPanelTest, InterstitialPacingOverLevelTimeAndPlainCollects) {
    struct Row {
        const char* what;
        int level;
        double waitBefore;  // game seconds before the collects
        int collects;
        int opensAt;  // the collect (from 0) that opens the interstitial panel; -1: none
        bool loaded;  // the interstitial's load was asked for by now
    };
    // One panel instance throughout: the count and the gate carry over from row to row.
    const Row rows[] = {
        {"level 12: never loads nor opens", 12, 0, 12, -1, false},
        {"level 13 before 120 s: past the tenth, nothing opens", 13, 0, 11, -1, true},
        {"the gate opens: the first collect after it opens and resets the count", 13, 121, 1, 0, true},
        {"right after: ten collects, the gate is closed", 13, 0, 10, -1, true},
        {"120 s later the next one opens", 13, 121, 1, 0, true},
        {"120 s later again: the tenth collect opens", 13, 121, 10, 9, true},
        {"level 12 with the gate open: nothing opens", 12, 130, 12, -1, true},
    };
    auto* ui = Vessmark::UIManager::Instance();
    // The interstitial needs level 13, 120 seconds since the start or the last opening, and ten
    // counted collects. Row two leaves eleven counted, so row three opens at its first collect.
    // Row four counts ten more behind the closed gate, so row five opens at once. Row six starts
    // from zero and needs all ten, hence index 9.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Wait(row.waitBefore);
        for (int i = 0; i < row.collects; ++i) {
            // Each collect raises the level, so it is put back every time; otherwise a row for
            // level 12 would reach 13 after one collect.
            AtLevel(row.level);
            game::UpGoldPanel* panel = Show();
            ASSERT_NE(panel, nullptr);
            const auto loads = Loads();
            // Read after the show and before the collect, so it is the opening of the panel that
            // asks for the load. The list of loads keeps its entries, which is why the last row at
            // level 12 still expects true.
            EXPECT_EQ(std::count(loads.begin(), loads.end(), kInterstitialId) > 0, row.loaded);
            const int before = Opportunities();
            panel->OnGetGold();
            // The interstitial panel reports its opportunity at every show, ready or not.
            const bool opened = Opportunities() > before;
            EXPECT_EQ(opened, i == row.opensAt) << "collect " << i;
            if (opened) {
                auto* ad = ui->FindUI<game::InterstitialAdPanel>();
                ASSERT_NE(ad, nullptr);
                EXPECT_EQ(ad->panelName, "ShowUpGoldPanel");
                EXPECT_EQ(ad->adName, "int_UpGold");
                EXPECT_EQ(ui->FindUILayerInfo(ad), 4);
                const auto masked = ui->MaskedPanels();
                // The interstitial shares layer 4 with the other panels but must not be among
                // those shown with a mask.
                EXPECT_EQ(std::find(masked.begin(), masked.end(), ad), masked.end());
                EXPECT_EQ(panel->levelup_time, 0);
            }
            Frame(1);
        }
    }
}

TEST_F(UpGoldPanelTest, VideoCollectsNeverCountNorOpenTheInterstitial) {
    // The time gate is open from the start, so nothing but the count can hold the interstitial
    // back, and twelve collects would be enough for it if they counted.
    Wait(125);
    for (int i = 0; i < 12; ++i) {
        AtLevel(13);
        game::UpGoldPanel* panel = Show();
        // Each round plays a video, so the next one must be ready before its outcome is set and
        // the button pressed.
        WaitForVideo(game::AD::video_UpGold);
        NextVideo(AdShowOutcome::Completed);
        panel->adBtn->OnClick();
        Frame(2);
        // The step from 13 to 14 proves that the collect really happened; without it the zero
        // count below would mean nothing.
        ASSERT_EQ(player().GetPlayerLevel(), 14) << "collect " << i;
        EXPECT_EQ(panel->levelup_time, 0);
    }
    EXPECT_EQ(Opportunities(), 0);
}

TEST_F(UpGoldPanelTest, AfterARebirthTheAwardDoublesAndTheVideoPaysSixTimesTheTable) {
    player().AddRebornTimes(1);
    AtLevel(5);
    game::UpGoldPanel* panel = Show();
    EXPECT_DOUBLE_EQ(panel->gold, 2 * Award(5));
    // The same 2 * 25,000 = 50,000 is shown twice, once shortened and once in full.
    EXPECT_EQ(panel->gold1Text->text, "50.0 K");  // level 5 pays 25,000 a level
    EXPECT_EQ(panel->gold2Text->text, "50000");
    const double before = player().GetGold2();
    NextVideo(AdShowOutcome::Completed);
    panel->adBtn->OnClick();
    Frame(2);
    // The video triples the doubled award: 3 * 50,000 = 150,000, which is six times the 25,000 in
    // the table.
    EXPECT_DOUBLE_EQ(player().GetGold2() - before, 6 * Award(5));
    EXPECT_EQ(player().GetPlayerLevel(), 6);
    const auto names = AnalyticsNames();
    // Only the last five events are compared, since the show and the advert's loading may have
    // logged others before them.
    const std::vector<std::string> tail(names.end() - 5, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"coin_produce", "reward_ad_complete", "Drain_node",
                                              "reward_btn_click", "game_uprole_x3"}));
    EXPECT_EQ(Param("coin_produce", "amount"), "2");
}

TEST_F(UpGoldPanelTest, APlainCollectRaisesOneLevelLosesTheSurplusAndSendsInOrder) {
    AtLevel(1);
    player().AddPlayerExp(150, true);  // 100 needed: 50 beyond
    testing_support::MessageLog messages{MsgType::ExpChange, MsgType::PlayerUpgrade, MsgType::GoldChange};
    int levelSeen = 0;
    // The level is read while the message is being delivered. Reading it after the collect would
    // pass even if the level were saved too late for the observers.
    testing_support::Observe watch(MsgType::PlayerUpgrade,
                                   [&](const game::MsgArgs&) { levelSeen = player().GetPlayerLevel(); });
    game::UpGoldPanel* panel = Show();
    const double before = player().GetGold2();
    // Drops what the show logged, so the list below can be compared whole.
    ClearAnalytics();
    panel->OnGetGold();
    EXPECT_EQ(player().GetPlayerLevel(), 2);
    EXPECT_EQ(levelSeen, 2) << "PlayerUpgrade sees the new level saved";
    EXPECT_EQ(player().GetPlayerExp(), 0);
    EXPECT_DOUBLE_EQ(player().GetGold2() - before, Award(1));
    EXPECT_EQ(testing_support::Timeline(),
              (std::vector<testing_support::Happened>{{"ExpChange"}, {"PlayerUpgrade"}, {"GoldChange"}}));
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"coin_produce", "Drain_node", "game_uprole"}));
    EXPECT_EQ(Param("coin_produce", "amount"), "1");
    // The event carries the level reached, 2, and not the level that was paid for.
    EXPECT_EQ(Param("Drain_node", "level"), "2");
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel->OnGetGold();  // a second press of the same show pays nothing
    EXPECT_EQ(player().GetPlayerLevel(), 2);
}

TEST_F(UpGoldPanelTest, ThePlainButtonShowsAfterThreeSecondsOfGameTime) {
    game::UpGoldPanel* panel = Show();
    EXPECT_FALSE(panel->btn->activeSelf());
    // 2.9 and then 3.1 seconds enclose the wait of three from both sides without resting on the
    // exact frame.
    FrameSeconds(2.9);
    EXPECT_FALSE(panel->btn->activeSelf());
    FrameSeconds(0.2);
    EXPECT_TRUE(panel->btn->activeSelf());

    panel->Hide();
    Show();
    // With the time scale at 0 frames go on but game time stands still, so a wait measured in real
    // time would show the button here.
    runtime().SetTimeScale(0);
    FrameSeconds(10);
    EXPECT_FALSE(panel->btn->activeSelf()) << "no game time passed";
    runtime().SetTimeScale(1);
    FrameSeconds(1);
    panel->Hide();
    Show();  // reopened at 1 s: the wait starts again
    // If the second from the last show still counted, the button would be out by now at 3.9
    // seconds.
    FrameSeconds(2.9);
    EXPECT_FALSE(panel->btn->activeSelf());
    FrameSeconds(0.2);
    EXPECT_TRUE(panel->btn->activeSelf());
}

TEST_F(UpGoldPanelTest, ALevelWithoutARowAwardsNothingWithOneLine) {
    // The level is set directly because AtLevel reads the row, and there is none for this level.
    player().SetPlayerLevel(10000);
    log().Clear();
    game::UpGoldPanel* panel = Show();
    EXPECT_EQ(panel->gold, 0);
    int lines = 0;
    // Each entry with the phrase adds one. The match is on the message text, so a change of
    // wording in the log has to be made here too.
    for (const auto& e : log().entries())
        lines += e.message.find("no level row") != std::string::npos;
    // Exactly one line: the missing row is reported, but not once for every use of it during the
    // show.
    EXPECT_EQ(lines, 1);
}

}  // namespace
