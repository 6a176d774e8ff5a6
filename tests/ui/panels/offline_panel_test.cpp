// The offline panel on its real template: the time text, the gold of the time away, the plain collect and
// the video's three times, and a plain collect met by a watched result in the same frame.
#include "ui/panels/offline_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "data/tables/game_data_help.h"
#include "foundation/utility/number_convert.h"
#include "tests/ui/panels/popup_fixture.h"

namespace {

using engine::AdShowOutcome;
using game::OfflinePanel;

class OfflinePanelTest : public testing_support::PopupTest {
protected:
    OfflinePanelTest() {
        MakeAdverts();
        WaitForVideo(game::AD::video_Offline);
        // Two shafts, the second at summoner level 4.
        player().SetHighestUnlockLevel(2);
        player().SetSummonerLevel(1, 6);
        player().SetSummonerLevel(2, 4);
    }
    OfflinePanel* Show(int seconds) {
        player().OfflineTime = seconds;
        return Open<OfflinePanel>("OfflinePanel", 11, true);
    }
    static bool Gone(const engine::Handle<OfflinePanel>& h) { return h.get() == nullptr; }
};

TEST_F(OfflinePanelTest, TheTimeAwayReadsInWholeMinutesAndFromAnHourAndAMinuteInHours) {
    const std::pair<int, const char*> rows[] = {
        {659, "10 分钟"},        {3600, "60 分钟"},       {3659, "60 分钟"},
        {3660, "1 小时 1 分钟"}, {7325, "2 小时 2 分钟"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(OfflinePanel::TimeText(seconds), text) << seconds;
}

TEST_F(OfflinePanelTest, TheGoldIsTheShaftsRateOverTheWholeMinutesAway) {
    const game::GameDataHelp& data = game::GameDataHelp::Instance();
    const game::SummonerCfg* cfg = data.GetSummonerConfig(2, 4);
    ASSERT_NE(cfg, nullptr);
    const game::MinerData m = data.GetSummonerMinerData(2, 4);
    // 7,325 s are 122 whole minutes.
    const double expected = cfg->minerOutput / (6.4 / m.speed + m.workSpeed) * cfg->maxNum * 122;
    ASSERT_GT(expected, 0);
    OfflinePanel* panel = Show(7325);
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ(panel->gold, expected);
    EXPECT_EQ(panel->info->text, "2 小时 2 分钟");
    EXPECT_EQ(panel->goldInfo->text, game::NumberConvert::ConvertNumberToUnit(expected));
    EXPECT_EQ(Param("reward_opportunity", "scene"), "OfflinePanel");
    EXPECT_FALSE(panel->btn->activeSelf());
    FrameSeconds(3.1);
    EXPECT_TRUE(panel->btn->activeSelf());

    const double before = player().GetGold2();
    testing_support::MessageLog messages{game::MsgType::GoldChange};
    engine::Handle<OfflinePanel> handle(panel);
    panel->btn->GetComponent<engine::Button>()->Press();
    EXPECT_NEAR(player().GetGold2() - before, expected, 1.0);  // the store keeps whole gold
    EXPECT_EQ(messages.Count(game::MsgType::GoldChange), 1);
    Frame(1);
    EXPECT_TRUE(Gone(handle));
}

TEST_F(OfflinePanelTest, AWatchedVideoPaysThreeTimesAndDestroysThePanel) {
    OfflinePanel* panel = Show(1200);
    const double gold = panel->gold;
    const double before = player().GetGold2();
    engine::Handle<OfflinePanel> handle(panel);
    ClearAnalytics();
    NextVideo(AdShowOutcome::Completed);
    panel->adBtn->OnClick();
    Frame(2);
    EXPECT_NEAR(player().GetGold2() - before, 3 * gold, 1.0);  // the store keeps whole gold
    EXPECT_TRUE(Gone(handle));
    EXPECT_EQ(AnalyticsNames(),
              (std::vector<std::string>{"coin_produce", "reward_ad_complete", "reward_btn_click"}));
    EXPECT_EQ(Param("coin_produce", "amount"), "2");
}

TEST_F(OfflinePanelTest, AFailedVideoLeavesItOpen) {
    OfflinePanel* panel = Show(1200);
    const double before = player().GetGold2();
    engine::Handle<OfflinePanel> handle(panel);
    ClearAnalytics();
    NextVideo(AdShowOutcome::ClosedEarly);
    panel->adBtn->OnClick();
    Frame(2);
    ASSERT_FALSE(Gone(handle));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(player().GetGold2(), before);
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"reward_btn_click"});
}

TEST_F(OfflinePanelTest, APlainCollectMetByAWatchedResultInTheSameFramePaysOnce) {
    OfflinePanel* panel = Show(1200);
    const double gold = panel->gold;
    const double before = player().GetGold2();
    engine::Handle<OfflinePanel> handle(panel);
    NextVideo(AdShowOutcome::Completed);
    panel->adBtn->OnClick();
    ads().Pump();  // the watched answer waits for this frame's end
    panel->OnGetBtn();
    Step(1, kDt);  // the result arrives after the frame's updates, then the panel goes
    EXPECT_NEAR(player().GetGold2() - before, gold, 1.0);  // the store keeps whole gold
    EXPECT_TRUE(Gone(handle));
    Frame(2);
    EXPECT_NEAR(player().GetGold2() - before, gold, 1.0);  // the store keeps whole gold
}

}  // namespace
