// The revive offer on its real template over the world scene: the free revive and the video revive, the
// castle buff after every `Revive` observer, the analytics of each road, a failed video, a late result.
#include "ui/panels/resurrection_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/panels/popup_fixture.h"
#include "world/buffs/buff_control.h"

namespace {

using engine::AdShowOutcome;
using game::MsgType;

// Notes, for each `Revive`, its argument and whether the castle held the buff at that moment.
struct ReviveWatch {
    explicit ReviveWatch(int buffId)
        : observe(MsgType::Revive, [this, buffId](const game::MsgArgs& a) {
              args.push_back(a.at(0).AsBool());
              buffSeen.push_back(
                  game::GameWorld::Instance()->Battlefield()->BuffControl()->CheckHasSuchBuff(buffId));
          }) {}
    std::vector<bool> args;
    std::vector<bool> buffSeen;
    testing_support::Observe observe;
};

class ResurrectionPanelTest : public testing_support::PopupTest {
protected:
    ResurrectionPanelTest() {
        BootWorld();
        MakeAdverts();
        WaitForVideo(game::AD::video_Resurrection);
        ClearAnalytics();
        panel_ = Open<game::ResurrectionPanel>("ResurrectionPanel", 4, true);
    }
    bool HasBuff() const { return castle()->BuffControl()->CheckHasSuchBuff(panel_->buffID); }
    void Video(AdShowOutcome outcome) {
        NextVideo(outcome);
        panel_->AdButton->Press();
        Frame(2);
    }
    // The advert events after the offer, in order.
    static std::vector<std::string> After(const std::string& first) {
        auto names = AnalyticsNames();
        auto it = std::find(names.begin(), names.end(), first);
        return {it, names.end()};
    }

    game::ResurrectionPanel* panel_ = nullptr;
};

TEST_F(ResurrectionPanelTest, TheOfferNamesTheSceneTheReadinessTheLevelAndTheShaft) {
    ASSERT_NE(panel_, nullptr);
    EXPECT_EQ(panel_->buffID, 5);
    EXPECT_EQ(Param("reward_opportunity", "scene"), "ResurrectionPanel");
    EXPECT_EQ(Param("reward_opportunity", "ad_ready"), "1");
    EXPECT_EQ(Param("reward_opportunity", "level_id"), std::to_string(player().GetPlayerLevel()));
    EXPECT_EQ(Param("reward_opportunity", "stage_lv"),
              std::to_string(player().GetHistoryHighestUnlockLevel()));
    EXPECT_EQ(panel_->AdButton->ADKey, "video_Resurrection");
}

TEST_F(ResurrectionPanelTest, TheFreeReviveSendsFalseAndAddsNoBuff) {
    ReviveWatch watch(panel_->buffID);
    panel_->reviveBtn->Press();
    EXPECT_EQ(watch.args, std::vector<bool>{false});
    EXPECT_FALSE(panel_->gameObject()->activeSelf());
    Frame(2);
    EXPECT_FALSE(HasBuff());
    EXPECT_EQ(After("game_revive"), std::vector<std::string>{"game_revive"});
    // A video answer that arrives after the free revive revives nothing a second time.
    NextVideo(AdShowOutcome::Completed);
    panel_->AdButton->OnClick();
    Frame(2);
    EXPECT_EQ(watch.args.size(), 1u);
    EXPECT_FALSE(HasBuff());
}

TEST_F(ResurrectionPanelTest, TheVideoReviveAddsTheBuffOnceEveryObserverHasRun) {
    ReviveWatch watch(panel_->buffID);
    Video(AdShowOutcome::Completed);
    EXPECT_EQ(watch.args, std::vector<bool>{true});
    EXPECT_EQ(watch.buffSeen, std::vector<bool>{false});
    EXPECT_TRUE(HasBuff());
    EXPECT_FALSE(panel_->gameObject()->activeSelf());
    EXPECT_EQ(After("reward_ad_complete"),
              (std::vector<std::string>{"reward_ad_complete", "game_video_revive", "reward_btn_click"}));
    EXPECT_EQ(Param("reward_btn_click", "ad_ready"), "1");
}

TEST_F(ResurrectionPanelTest, AFailedVideoOnlyReportsTheClickAndThePanelStays) {
    ReviveWatch watch(panel_->buffID);
    ClearAnalytics();
    Video(AdShowOutcome::ClosedEarly);
    EXPECT_TRUE(watch.args.empty());
    EXPECT_FALSE(HasBuff());
    EXPECT_TRUE(panel_->gameObject()->activeSelf());
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"reward_btn_click"});
    panel_->reviveBtn->Press();  // the free revive is still there
    EXPECT_EQ(watch.args, std::vector<bool>{false});
}

}  // namespace
