// The bonus ball on the real head-up display and its award panel from their templates, with the simulated
// advert side answering by hand: when the ball comes out, its flight and the next check, the tap's panel
// or gold, the award's video; and the content check of the display's paths.
#include "ui/panels/hot_ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/platform/android_device.h"
#include "engine/time/random.h"
#include "engine/ui/event_system.h"
#include "services/adverts/ad.h"
#include "services/adverts/ad_manager.h"
#include "tests/ui/ui_fixture.h"
#include "ui/hud/hud_panel.h"
#include "ui/panels/hot_ball_award_panel.h"

namespace {

using game::AD;
using game::HotBall;
using game::HotBallAwardPanel;
using game::MsgType;
using testing_support::MessageLog;

// Drives the bonus ball in simulated time, twenty frames a second, with the advert side pumped by
// hand before each step. A typical test opens the display, takes its ball, steps frames until the
// ball flies, taps it, and then reads the player's gold or diamonds, the open panels, the messages
// or the analytics. The player and the advert service are shared state that the fixture sets up
// before a display is opened. Ball timing, tap results and award payment are tested apart, and the
// last test measures the display's own path data without running a flight.
constexpr double kDt = 1.0 / 20.0;

class HotBallTest : public testing_support::UiTest {
protected:
    HotBallTest() {
        UseRecordingPanels();
        player().SetStory(1);
        player().SetSignFlag(1);
        // The world scene's advert manager and placement service, loading from the first frame.
        engine::GameObject::Create("AdManager")->AddComponent<game::AdManager>();
        // Called for its effect alone: the service comes up here, not at the first Ready() or
        // BallId() in a test.
        AD::Instance();
    }

    engine::SimulatedAdManager& ads() { return engine::AndroidDevice::Get().adverts(); }
    std::string BallId() { return AD::Instance()->IdOf(AD::video_HotBallAward); }
    // The pump comes before the step, so an advert answer is already waiting when the frame runs
    // and reaches the game within that frame.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ads().Pump();
            Step(1, kDt);
        }
    }
    // Rounds to whole frames, since the division can land just under an integer and a plain cast
    // would lose a frame: 29.5 s are 590 frames.
    void Seconds(double s) { Frame(static_cast<int>(std::lround(s / kDt))); }
    bool Ready() { return AD::Instance()->CanVideoAd(AD::video_HotBallAward); }

    // The display shown; its ball.
    HotBall* Ball() {
        // The search below includes inactive children, because the ball is hidden until its flight
        // begins.
        auto* hud = Open<game::HUDPanel>("HUDPanel", 3, false);
        EXPECT_NE(hud, nullptr);
        return hud ? hud->gameObject()->GetComponentInChildren<HotBall>(true) : nullptr;
    }
    // Frames until the ball is out (at most `limit` seconds).
    bool WaitOut(HotBall* ball, double limit) {
        // The ball is checked before each frame, so a true result leaves the clock at the frame in
        // which it came out. Tests rely on this when they read the time right afterwards. The
        // check after the loop covers the last frame.
        for (double t = 0; t < limit; t += kDt) {
            if (ball->Flying()) return true;
            Frame();
        }
        return ball->Flying();
    }
    void Tap(HotBall* ball) {
        // The click goes through the hit test, so a widget covering the ball would fail the
        // comparison here.
        engine::GameObject* target = ball->btn->gameObject();
        EXPECT_EQ(engine::EventSystem::Get().Click(target), target);
    }
    HotBallAwardPanel* Award() {
        // The manager can still find a panel that is hidden, so only an active one counts as open.
        auto* p = Vessmark::UIManager::Instance()->FindUI<HotBallAwardPanel>();
        return p && p->gameObject()->activeSelf() ? p : nullptr;
    }
};

TEST_F(HotBallTest, WithoutAReadyVideoTheBallNeverComesOut) {
    // Every load of the ball's placement fails, retried or not.
    for (int i = 0; i < 200; ++i)
        ads().ScriptLoad(BallId(), {engine::AdLoadOutcome::Error});
    HotBall* ball = Ball();
    ASSERT_NE(ball, nullptr);
    // The limit reaches far beyond the first check at 30 s, so the ball had its chance to come out
    // and the missing video held it in.
    EXPECT_FALSE(WaitOut(ball, 200));
    EXPECT_FALSE(Ready());
    EXPECT_FALSE(ball->isAD);
}

TEST_F(HotBallTest, OnceReadyAfterItsWaitTheBallFliesItsPathAndHides) {
    HotBall* ball = Ball();
    ASSERT_NE(ball, nullptr);
    const float shown = engine::Time::time();
    // Stops half a second before the 30 s wait ends. The video is ready by then, so only the wait
    // can be keeping the ball in; the following WaitOut of 1 s spans the moment itself.
    Seconds(29.5);
    ASSERT_TRUE(Ready());
    EXPECT_FALSE(ball->Flying()) << "the first check waits cd";
    ASSERT_TRUE(WaitOut(ball, 1));
    const float out = engine::Time::time();
    EXPECT_NEAR(out - shown, 30, 2 * kDt);
    EXPECT_TRUE(ball->isAD);
    EXPECT_TRUE(ball->btn->interactable());
    EXPECT_GT(ball->pathTime, 0);
    EXPECT_EQ(ball->ani->CurrentAnimationName(0), HotBall::kAnimation);
    // The next check is due 30 s plus the flight time after the ball came out, with the flight
    // counted as at least 10 s: a 12 s path gives 42 s, a 4 s path 40 s.
    EXPECT_NEAR(ball->t - out, 30 + std::max(ball->pathTime, 10.0f), 2 * kDt);
    Seconds(ball->pathTime + 0.2);
    EXPECT_FALSE(ball->Flying());
    EXPECT_FALSE(ball->isAD);
}

TEST_F(HotBallTest, AFourSecondPathPutsTheNextCheckFortySecondsAfterItCameOutAndADepthOnlyPathEndsAtOnce) {
    HotBall* ball = Ball();
    ASSERT_NE(ball, nullptr);
    // A single path leaves no choice of route. Its length is 300 across plus 100 up, so 400 units
    // at speed 100 take 4 s.
    ball->paths = {{{{0, 0, 0}, {300, 0, 0}, {300, 100, 0}}, 100}};
    ASSERT_TRUE(WaitOut(ball, 40));
    const float out = engine::Time::time();
    EXPECT_FLOAT_EQ(ball->pathTime, 4);
    EXPECT_NEAR(ball->t - out, 40, 1e-3);
    Seconds(4.2);
    EXPECT_FALSE(ball->Flying());
    // Out again 40 s after it came out, on a path whose points differ only in depth.
    ball->paths = {{{{10, 10, 0}, {10, 10, 50}}, 100}};
    // With the 4.2 s above this makes 38.2 s since the ball came out, still short of the check at
    // 40 s.
    Seconds(34);
    EXPECT_FALSE(ball->Flying());
    // Kept in a local because the check moves ball->t on to the following one. The loop ends with
    // the first frame whose time is past this value.
    const float due = ball->t;
    for (int i = 0; i < 60 && engine::Time::time() <= due; ++i)
        Frame();
    EXPECT_FLOAT_EQ(ball->pathTime, 0);
    EXPECT_FALSE(ball->Flying()) << "no length: hidden at once";
    EXPECT_FALSE(ball->isAD);
    // A flight of 0 s still counts as 10 s, so the next check is again 40 s away.
    EXPECT_NEAR(ball->t - engine::Time::time(), 40, 2 * kDt);
}

TEST_F(HotBallTest, ATapWhileTheVideoIsReadyOpensTheAwardPanel) {
    HotBall* ball = Ball();
    ASSERT_TRUE(WaitOut(ball, 40));
    // Read before the tap to show that opening the panel pays no gold by itself.
    const double gold = player().GetGold2();
    Tap(ball);
    EXPECT_FALSE(ball->Flying());
    EXPECT_FALSE(ball->isAD);
    HotBallAwardPanel* award = Award();
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(award), 4);
    EXPECT_EQ(award->diamondText->text, "50");
    EXPECT_DOUBLE_EQ(player().GetGold2(), gold);
}

TEST_F(HotBallTest, ATapAfterTheVideoWentAwayPaysCapacityTimesASeededDraw) {
    struct Case {
        const char* rule;
        int history;  // highest shaft ever unlocked
        int line;     // whose capacity pays
    };
    for (const Case& c :
         {Case{"a new player: shaft 1", 0, 1}, Case{"the highest shaft ever unlocked", 3, 3}}) {
        SCOPED_TRACE(c.rule);
        // A history of 0 leaves the new player untouched; the assertion below confirms the
        // starting state of both cases.
        if (c.history > 0) player().SetHighestUnlockLevel(c.history, false);
        ASSERT_EQ(player().GetHistoryHighestUnlockLevel(), c.history);
        HotBall* ball = Ball();
        ASSERT_TRUE(WaitOut(ball, 80));
        // The video is shown elsewhere meanwhile: none is ready at the tap.
        AD::Instance()->ShowVideo(AD::video_HotBallAward, [](bool) {});
        ASSERT_FALSE(Ready());
        const uint32_t seed = 11 + c.history;
        // The seed is set twice: once to learn the draw, once so that the tap repeats it. This
        // works only while the tap's first draw uses the same range, and no frame may run in
        // between, as it could draw too.
        engine::Random::InitState(seed);
        const int r = engine::Random::Range(10, 51);
        engine::Random::InitState(seed);
        const double gold = player().GetGold2();
        MessageLog messages({MsgType::GoldChange});
        Tap(ball);
        const double capacity = game::GameDataHelp::Instance().GetLineConfig(c.line)->capaciity;
        // With a capacity of 100 and a draw of 20, for example, the tap must pay 2,000.
        EXPECT_DOUBLE_EQ(player().GetGold2() - gold, capacity * r);
        EXPECT_EQ(messages.Count(MsgType::GoldChange), 1);
        EXPECT_EQ(Award(), nullptr);
        EXPECT_FALSE(ball->goldText->text.empty());
        Frame(40);  // the video's answer and the rest of the flight
        Vessmark::UIManager::Instance()->Hide("HUDPanel");
    }
}

TEST_F(HotBallTest, TheAwardPaysFiftyDiamondsForAWatchedVideoAndToastsAFailure) {
    HotBall* ball = Ball();
    ASSERT_TRUE(WaitOut(ball, 40));
    Tap(ball);
    HotBallAwardPanel* award = Award();
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(AnalyticsNames().back(), "reward_opportunity");

    // Scripts one show only. The second press further down has no script and gets a completed
    // video.
    ads().ScriptShow(BallId(), {engine::AdShowOutcome::ClosedEarly});
    const int d0 = player().GetDiamond();
    award->btn->Press();
    Frame(3);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Please try again later!"}));
    EXPECT_EQ(Award(), award) << "a failed video keeps the panel";
    EXPECT_EQ(player().GetDiamond(), d0);
    // The click event is sent with the video's result. After a failure it stands alone; after a
    // watched video it follows reward_ad_complete.
    EXPECT_EQ(AnalyticsNames().back(), "reward_btn_click");

    // Up to 2,000 frames are 100 s, enough for the 60 s wait and a load.
    for (int i = 0; i < 2000 && !award->btn->interactable(); ++i)
        Frame();
    ASSERT_TRUE(award->btn->interactable()) << "the next video loads and the 60 s wait after a video ends";
    MessageLog messages({MsgType::DiamondChange});
    award->btn->Press();
    Frame(3);
    EXPECT_EQ(player().GetDiamond() - d0, 50);
    EXPECT_EQ(messages.Count(MsgType::DiamondChange), 1);
    EXPECT_EQ(Award(), nullptr) << "hidden after paying";
    const auto names = AnalyticsNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "reward_ad_complete");
    EXPECT_EQ(names.back(), "reward_btn_click");
}

TEST_F(HotBallTest, PathsThatCannotFlyKeepTheBallInWithOneLogLine) {
    struct Case {
        const char* rule;
        std::vector<HotBall::Path> paths;
    };
    // The last case pairs a good path with a bad one: a single bad speed keeps the ball in,
    // whichever path might be chosen.
    const Case cases[] = {
        {"no path", {}},
        {"a path of one point", {{{{0, 0, 0}}, 100}}},
        {"a speed of 0", {{{{0, 0, 0}, {300, 0, 0}}, 0}}},
        {"a speed below 0", {{{{0, 0, 0}, {300, 0, 0}}, 100}, {{{0, 0, 0}, {300, 0, 0}}, -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        HotBall* ball = Ball();
        ASSERT_NE(ball, nullptr);
        ball->paths = c.paths;
        // Cleared after the display has opened, so the counts below cover the wait alone.
        log().Clear();
        EXPECT_FALSE(WaitOut(ball, 70));
        // A ready video rules out the other reason for the ball to stay in.
        EXPECT_TRUE(Ready());
        EXPECT_EQ(log().Count(engine::LogType::Error, "HotBall"), 1);
        // Together with the count above, this shows that the ball's line is the only error logged.
        EXPECT_EQ(log().Count(engine::LogType::Error), 1);
        Vessmark::UIManager::Instance()->Hide("HUDPanel");
    }
}

TEST_F(HotBallTest, AResultAfterTheAwardPaidPaysNothing) {
    auto* award = dynamic_cast<HotBallAwardPanel*>(game::Panels::Show("HotBallAwardPanel", 4, true));
    ASSERT_NE(award, nullptr);
    const int d0 = player().GetDiamond();
    // Results are handed straight to the button, three for one show. The first pays and uses up
    // the offer, so the second pays nothing and the late failure shows no toast.
    award->btn->Callback(true);
    award->btn->Callback(true);
    award->btn->Callback(false);
    EXPECT_EQ(player().GetDiamond() - d0, 50);
    EXPECT_TRUE(Toasts().empty());
    int clicks = 0;
    for (const std::string& name : AnalyticsNames())
        clicks += name == "reward_btn_click";
    EXPECT_EQ(clicks, 1);
    // The next show is a new offer.
    award = dynamic_cast<HotBallAwardPanel*>(game::Panels::Show("HotBallAwardPanel", 4, true));
    award->btn->Callback(true);
    // Measured from the same start as before: 50 from the first show and 50 from this one.
    EXPECT_EQ(player().GetDiamond() - d0, 100);
}

// ---- content -----------------------------------------------------------------------------------------

class HotBallContentTest : public testing_support::UiTest {};

TEST_F(HotBallContentTest, TheDisplaysPathsCrossTheUpperScreenAndCanFly) {
    auto* hud = dynamic_cast<game::HUDPanel*>(game::Panels::Create("HUDPanel", 3));
    ASSERT_NE(hud, nullptr);
    const HotBall* ball = hud->gameObject()->GetComponentInChildren<HotBall>(true);
    ASSERT_NE(ball, nullptr);
    ASSERT_GE(ball->paths.size(), 3u);
    ASSERT_NE(ball->region.get(), nullptr);
    // Path points are measured from the region's centre, so its half size bounds them: in a region
    // 200 high, y may run from -100 to 100.
    const engine::Vector2 half = ball->region->sizeDelta() * 0.5f;
    for (const HotBall::Path& p : ball->paths) {
        ASSERT_GE(p.pos.size(), 2u);
        EXPECT_GT(p.speed, 0);
        // Depth is left out, as in the ball's own flight time, where a path that differs only in
        // depth takes 0 s.
        float length = 0;
        for (size_t i = 1; i < p.pos.size(); ++i)
            length += std::hypot(p.pos[i].x - p.pos[i - 1].x, p.pos[i].y - p.pos[i - 1].y);
        EXPECT_GT(length / p.speed, 1) << "a flight a player can tap";
        for (const engine::Vector3& q : p.pos)
            EXPECT_LE(std::abs(q.y), half.y) << "within the region's height";
        // From one side to the other.
        EXPECT_GE(std::abs(p.pos.front().x - p.pos.back().x), half.x);
    }
    EXPECT_GT(ball->region->anchoredPosition().y, 0) << "the upper screen";
}

}  // namespace
