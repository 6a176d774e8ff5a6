// The reward popups' shared offer: the delayed plain button on game time, the replaced pending call, the
// video result reaching only a live panel that has not paid, and the offer's analytics.
#include "ui/panels/reward_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "tests/ui/panels/popup_fixture.h"

namespace {

using engine::AdShowOutcome;

// The smallest panel that can carry an offer. It holds the popup by value, as part of the
// component, so the popup goes when the panel does.
class OfferPanel : public Vessmark::BaseUI {
public:
    game::RewardPopup popup;
    std::vector<bool> results;
};

class RewardPopupTest : public testing_support::PopupTest {
protected:
    RewardPopupTest() {
        MakeAdverts();
        auto* canvas = engine::CreateCanvas("Canvas", 0)->transform();
        auto* root = engine::CreateUIObject("OfferPanel", canvas);
        panel_ = root->AddComponent<OfferPanel>();
        btn_ = engine::CreateUIObject("btn", root->transform());
        auto* ad = engine::CreateUIObject("adBtn", root->transform());
        // The object is off while its ADButton gets its key and `dailyTimes`, so whatever the
        // button does on activation finds both already set.
        ad->SetActive(false);
        adBtn_ = ad->AddComponent<game::ADButton>();
        adBtn_->ADKey = game::AD::video_Offline;
        adBtn_->dailyTimes = 0;
        ad->SetActive(true);
        // The video is made ready first, which is why the offers below report `ad_ready` as 1. The
        // clear then leaves the tests with their own events only.
        WaitForVideo(game::AD::video_Offline);
        ClearAnalytics();
    }

    void Begin(std::function<void(bool)> onResult = {}) {
        OfferPanel* p = panel_.get();
        game::RewardPopup::Offer offer;
        offer.panel = p;
        offer.btn = btn_.get();
        offer.adBtn = adBtn_.get();
        // Without a callback of its own a test gets the results in `results`. The lambda holds a
        // raw panel pointer, so it relies on the popup staying silent once the panel is gone.
        offer.onResult =
            onResult ? std::move(onResult) : [p](bool watched) { p->results.push_back(watched); };
        offer.scene = "OfferPanel";
        offer.readyKey = game::AD::video_Offline;
        // The two numbers differ so that the analytics checks can tell them apart: 7 comes back as
        // `level_id` and 3 as `stage_lv`.
        offer.level = 7;
        offer.shaft = 3;
        p->popup.Begin(std::move(offer));
    }
    void Watch(AdShowOutcome outcome) {
        WaitForVideo(game::AD::video_Offline);
        NextVideo(outcome);
        adBtn_->OnClick();
        Frame(2);
    }

    // Handles rather than raw pointers, because one test destroys the panel and then asks whether
    // it is gone; get() gives null by then.
    engine::Handle<OfferPanel> panel_;
    engine::Handle<engine::GameObject> btn_;
    engine::Handle<game::ADButton> adBtn_;
};

TEST_F(RewardPopupTest, ThePlainButtonShowsAfterTheWaitOnGameTimeAndEachShowReplacesThePendingCall) {
    Begin();
    EXPECT_FALSE(btn_->activeSelf());
    FrameSeconds(1.0);
    Begin();  // hidden and reopened at 1 s: the wait starts again
    // This is 3.5 s after the first Begin but 2.5 s after the second. A call left over from the
    // first would have shown the button by now.
    FrameSeconds(2.5);
    EXPECT_FALSE(btn_->activeSelf()) << "shown by the first show's call";
    // Now 3.1 s after the second Begin, so the wait ends somewhere between 2.5 and 3.1 s.
    FrameSeconds(0.6);
    EXPECT_TRUE(btn_->activeSelf());

    Begin();
    // With the scale at 0, five seconds of frames add nothing to game time, so the full wait is
    // still ahead when the scale returns to 1.
    runtime().SetTimeScale(0);
    FrameSeconds(5);
    EXPECT_FALSE(btn_->activeSelf()) << "game time stood still";
    runtime().SetTimeScale(1);
    FrameSeconds(3.1);
    EXPECT_TRUE(btn_->activeSelf());
}

TEST_F(RewardPopupTest, TheOfferIsReportedAndResultsReachTheLivePanelUntilItPays) {
    Begin();
    ASSERT_EQ(AnalyticsNames(), std::vector<std::string>{"reward_opportunity"});
    const std::vector<std::pair<std::string, std::string>> offer{
        {"ad_ready", "1"}, {"scene", "OfferPanel"}, {"level_id", "7"}, {"stage_lv", "3"}};
    EXPECT_EQ(Params("reward_opportunity"), offer);
    panel_->popup.AdComplete();
    panel_->popup.BtnClick();
    // The click event carries the offer's shaft under `click_count`, where the other two events
    // use `stage_lv`: the value is 3 after a single BtnClick.
    const std::vector<std::pair<std::string, std::string>> click{
        {"ad_ready", "1"}, {"scene", "OfferPanel"}, {"level_id", "7"}, {"click_count", "3"}};
    EXPECT_EQ(Params("reward_btn_click"), click);
    EXPECT_EQ(Param("reward_ad_complete", "stage_lv"), "3");

    Watch(AdShowOutcome::ClosedEarly);
    Watch(AdShowOutcome::Completed);
    // Both results arrive in order, so a failed video does not end the offer.
    EXPECT_EQ(panel_->results, (std::vector<bool>{false, true}));
    panel_->popup.MarkPaid();
    // The video still plays, but its result is dropped and the size stays at 2.
    Watch(AdShowOutcome::Completed);
    EXPECT_EQ(panel_->results.size(), 2u) << "a panel that paid takes no later result";
    Begin();  // a new offer takes results again
    Watch(AdShowOutcome::Completed);
    EXPECT_EQ(panel_->results.size(), 3u);
}

TEST_F(RewardPopupTest, ADestroyedPanelIsNeverCalledInto) {
    int calls = 0;
    Begin([&calls](bool) { ++calls; });
    NextVideo(AdShowOutcome::Completed);
    // The steps must keep this order: the click starts the video, the button leaves the panel, the
    // panel is destroyed, and only the frames after that deliver the result.
    adBtn_->OnClick();  // the answer is on its way
    // The button outlives the panel here, so only the popup's own handle guards the call.
    adBtn_->transform()->SetParent(nullptr);
    engine::Object::DestroyImmediate(panel_->gameObject());
    Frame(3);
    // Long enough for the plain button's delayed call to come due as well, with its panel already
    // gone.
    FrameSeconds(3.5);
    EXPECT_EQ(panel_.get(), nullptr);
    EXPECT_TRUE(adBtn_.get() != nullptr);
    EXPECT_EQ(adBtn_->playing, false);  // the result arrived and went nowhere
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Params("reward_btn_click").empty());
}

}  // namespace
