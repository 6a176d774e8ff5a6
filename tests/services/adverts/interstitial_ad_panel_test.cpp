// The interstitial notice: opening clip, the advert, closing clip, its analytics and task event, and that
// it never stays on screen.
#include "services/adverts/interstitial_ad_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/framework/ui_manager.h"
#include "services/analytics/analytics.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::AdShowOutcome;
using game::InterstitialAdPanel;
using game::PlayerData;
using game::TaskType;
using testing_support::TaskEvents;
using Strings = std::vector<std::string>;

// The fixture sets up the manager, an AD with the one interstitial slot int_UpGold, and an
// Analytics component, so a panel opened by Show can ask for an advert and its events reach the
// simulated device, where Sent reads them.
class InterstitialAdPanelTest : public testing_support::ServicesTest {
protected:
    InterstitialAdPanelTest() {
        MakeManager();
        ad_ = MakeAD({{"int_UpGold", "5"}});
        Make<game::Analytics>("Analytics");
        PlayerData::Instance().SetPlayerLevel(8);
        PlayerData::Instance().SetHighestUnlockLevel(4);
    }

    InterstitialAdPanel* Show() {
        return Vessmark::UIManager::Instance()->Show<InterstitialAdPanel>(
            4, false, true, std::vector<std::string>{"ShowUpGoldPanel", "int_UpGold"});
    }
    bool Shown(InterstitialAdPanel* p) { return p->gameObject()->activeSelf(); }
    Strings Sent() {
        Strings out;
        // An event with two or more attributes becomes its name, a colon and the second value; one
        // with fewer gives the name alone. For int_ad_show the second value is the player level,
        // hence "int_ad_show:8".
        for (const auto& e : engine::AndroidDevice::Get().analytics().events())
            out.push_back(e.name + (e.attributes.size() > 1 ? ":" + e.attributes[1].second : ""));
        return out;
    }

    // Returns void because the ASSERT macros inside leave the function with a plain return.
    void ShowWith(AdShowOutcome outcome, const Strings& expected);

    game::AD* ad_;
};

TEST_F(InterstitialAdPanelTest, WithoutAnInterstitialItReportsTheChanceAndHidesAtOnce) {
    TaskEvents tasks;
    InterstitialAdPanel* p = Show();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(Shown(p));
    EXPECT_FALSE(p->animation->isPlaying());
    // Sixty frames give the queued event time to go out, and a late task or show request time to
    // appear.
    Frame(60);
    // int_opportunity's second parameter is ad_ready.
    EXPECT_EQ(Sent(), Strings{"int_opportunity:0"});
    EXPECT_TRUE(tasks.seen.empty());
    EXPECT_EQ(ads().showsRequested(), 0);
}

// Opening clip, the advert once it is over, the closing clip after the answer, then hidden.
void InterstitialAdPanelTest::ShowWith(AdShowOutcome outcome, const Strings& expected) {
    // The slot must be loaded before Show, otherwise the panel hides at once as in the test above.
    ad_->LoadInterstitialVideo("int_UpGold");
    Frame();
    ASSERT_TRUE(ad_->CanInterstitialAd("int_UpGold"));
    ads().ScriptShow({outcome, 1.0, false});
    TaskEvents tasks;

    InterstitialAdPanel* p = Show();
    EXPECT_TRUE(Shown(p));
    EXPECT_TRUE(p->animation->IsPlaying(InterstitialAdPanel::kOpenClip));
    EXPECT_EQ(p->panelName, "ShowUpGoldPanel");
    EXPECT_EQ(p->level, 8);
    EXPECT_EQ(p->historyHighestUnlockLevel, PlayerData::Instance().GetHistoryHighestUnlockLevel());
    // Together with the 0.1 s below, this pins the request between 0.45 s and 0.55 s after
    // opening.
    FrameSeconds(0.45);
    EXPECT_EQ(ads().showsRequested(), 0);
    // The advert is asked for when the opening clip is over; the task counts the request, whatever comes.
    FrameSeconds(0.1);
    EXPECT_EQ(ads().showsRequested(), 1);
    EXPECT_EQ(tasks.seen, std::vector<TaskType>{TaskType::WatchIntAD});
    // An error is answered almost at once, while any other outcome needs the scripted 1.0 s plus a
    // small margin.
    FrameSeconds(outcome == AdShowOutcome::Error ? 0.05 : 1.05);
    EXPECT_TRUE(p->animation->IsPlaying(InterstitialAdPanel::kCloseClip));
    EXPECT_TRUE(Shown(p));
    FrameSeconds(0.35);
    EXPECT_FALSE(Shown(p));
    EXPECT_EQ(Sent(), expected);
}

TEST_F(InterstitialAdPanelTest, AClosedInterstitialIsReportedAsShown) {
    ShowWith(AdShowOutcome::Completed, {"int_opportunity:1", "int_ad_show:8"});
}

TEST_F(InterstitialAdPanelTest, AFailedInterstitialStillClosesTheNotice) {
    // No int_ad_show here, although ShowWith still expects the WatchIntAD task, which counts
    // requests and not results.
    ShowWith(AdShowOutcome::Error, {"int_opportunity:1"});
}

}  // namespace
