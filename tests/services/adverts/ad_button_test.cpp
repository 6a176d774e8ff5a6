// The advert button: daily limit, cooldowns and texts on the frame clock, with the simulated Android side
// answering each show.
#include "services/adverts/ad_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::AdShowOutcome;
using game::ADButton;
using game::PlayerData;

class ADButtonTest : public testing_support::ServicesTest {
protected:
    static constexpr double kDt = 0.05;

    ADButtonTest() {
        MakeManager();
        MakeAD({{"video_A", "1"}}, {"video_A"});
        canvas_ = engine::CreateCanvas("Canvas", 0)->transform();
    }

    // A button built the way a panel template builds it, switched on at the current time.
    ADButton* MakeButton(const std::function<void(ADButton&)>& setUp) {
        auto* go = engine::CreateUIObject("ADButton", canvas_);
        go->SetActive(false);
        auto* times = engine::CreateUIObject("Times", go->transform())->AddComponent<engine::Text>();
        auto* clock = engine::CreateUIObject("Clock", go->transform())->AddComponent<engine::Text>();
        auto* b = go->AddComponent<ADButton>();
        b->ADKey = "video_A";
        b->timesText = times;
        b->timeText = clock;
        if (setUp) setUp(*b);
        go->SetActive(true);
        return b;
    }

    void Run(double seconds) { FrameSeconds(seconds, kDt); }

    engine::Transform* canvas_ = nullptr;
};

TEST_F(ADButtonTest, LimitCooldownsAndTextsThroughADay) {
    std::vector<bool> played;
    ADButton* b = MakeButton([&](ADButton& x) {
        x.interval = {30, 60, 65};
        x.onPlayed = [&](bool r) { played.push_back(r); };
    });
    auto click = [&](AdShowOutcome outcome) {
        ads().ScriptShow({outcome, 0, false});
        b->Press();
        Frame(1, kDt);  // the answer arrives and is applied after the frame's updates
    };

    struct Row {
        const char* what;
        std::function<void()> act;
        const char* times;
        const char* clock;
        std::optional<bool> interactable;  // none: not read (no frame has run yet)
        int saved;
    };
    const Row rows[] = {
        {"just started: the first cooldown counts from the start", [] {}, "今日剩余3次数", "0:30",
         std::nullopt, 0},
        {"still cooling, the advert loaded", [&] { Run(0.5); }, "今日剩余3次数", "0:29", false, 0},
        {"cooldown over", [&] { Run(29.6); }, "今日剩余3次数", "", true, 0},
        {"first video watched: the next cooldown follows the count", [&] { click(AdShowOutcome::Completed); },
         "今日剩余2次数", "1:00", false, 1},
        {"counting down", [&] { Run(5); }, "今日剩余2次数", "0:55", false, 1},
        {"over again", [&] { Run(55.1); }, "今日剩余2次数", "", true, 1},
        {"closed early: nothing counted, no cooldown", [&] { click(AdShowOutcome::ClosedEarly); },
         "今日剩余2次数", "", true, 1},
        {"a show error counts nothing either", [&] { click(AdShowOutcome::Error); }, "今日剩余2次数", "",
         true, 1},
        {"second video watched", [&] { click(AdShowOutcome::Completed); }, "今日剩余1次数", "1:05", false, 2},
        {"third video watched: the last entry again",
         [&] {
             Run(65.1);
             click(AdShowOutcome::Completed);
         },
         "今日剩余0次数", "1:05", false, 3},
        {"limit reached: disabled after the cooldown", [&] { Run(66); }, "今日剩余0次数", "", false, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        // Frames pass after a click before the next advert is in: interactable is read once it is.
        if (row.interactable == true) Frame(3, kDt);
        EXPECT_EQ(b->timesText->text, row.times);
        EXPECT_EQ(b->timeText->text, row.clock);
        if (row.interactable) {
            EXPECT_EQ(b->interactable(), *row.interactable);
        }
        EXPECT_EQ(PlayerData::Instance().GetAdTimes("video_A"), row.saved);
    }
    EXPECT_EQ(played, (std::vector<bool>{true, false, false, true, true}));
}

TEST_F(ADButtonTest, ACooldownFromTheStartKeepsALoadedAdvertWaiting) {
    ADButton* b = MakeButton([](ADButton& x) { x.interval = {30}; });
    Frame(3, kDt);
    EXPECT_FALSE(b->interactable());
    Run(30);
    Frame(1, kDt);
    EXPECT_TRUE(b->interactable());
    EXPECT_TRUE(b->timeText->gameObject()->activeSelf());
}

TEST_F(ADButtonTest, CountTextsForEachStyleAndLimit) {
    struct Case {
        const char* style;
        int dailyTimes;
        int saved;
        const char* expected;  // null: the count text is hidden
    };
    const Case cases[] = {
        {"今日剩余{0}次数", 3, 0, "今日剩余3次数"},
        {"今日剩余{0}次数", 3, 2, "今日剩余1次数"},
        {"今日剩余{0}次数", 3, 5, "今日剩余0次数"},
        {"({0}/{1})", 3, 1, "(1/3)"},
        {"({0}/{1})", 3, 7, "(3/3)"},  // watched, capped at the limit
        // "{1}" at the very start does not make the two-number form: the one number cannot fill it, and the
        // faulty style shows as written (and is logged).
        {"{1} left", 3, 1, "{1} left"},
        {"今日剩余{0}次数", 0, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        PlayerData::Instance().SetAdTimes("video_A", c.saved);
        ADButton* b = MakeButton([&](ADButton& x) {
            x.style = c.style;
            x.dailyTimes = c.dailyTimes;
        });
        if (c.expected) {
            EXPECT_TRUE(b->timesText->gameObject()->activeSelf());
            EXPECT_EQ(b->timesText->text, c.expected);
        } else {
            EXPECT_FALSE(b->timesText->gameObject()->activeSelf());
        }
        // No cooldowns: no clock.
        EXPECT_FALSE(b->timeText->gameObject()->activeSelf());
    }
}

TEST_F(ADButtonTest, OneShowAtATimeAndOnlyWhenThePanelAgrees) {
    bool allow = false;
    int checks = 0;
    ADButton* b = MakeButton([&](ADButton& x) {
        x.dailyTimes = 0;
        x.clickCheck = [&] {
            ++checks;
            return allow;
        };
    });
    Frame(3, kDt);
    ASSERT_TRUE(b->interactable());
    b->Press();
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(b->playing);
    allow = true;
    ads().ScriptShow({AdShowOutcome::Completed, 1.0, false});
    b->Press();
    b->Press();  // a second click while the video shows
    EXPECT_EQ(ads().showsRequested(), 1);
    EXPECT_TRUE(b->playing);
    Run(1.2);
    EXPECT_FALSE(b->playing);
    // Unlimited and without cooldowns: nothing is counted or saved.
    EXPECT_EQ(b->cutTimes, -1);
    EXPECT_EQ(PlayerData::Instance().GetAdTimes("video_A"), 0);
}

TEST_F(ADButtonTest, ButtonsOfOneKeyReadTheSavedCountOnceAndCountOnTheirOwn) {
    PlayerData::Instance().SetAdTimes("video_A", 1);
    ADButton* a = MakeButton({});
    ADButton* b = MakeButton({});
    Frame(3, kDt);
    a->Press();
    Frame(3, kDt);
    EXPECT_EQ(a->cutTimes, 2);
    EXPECT_EQ(b->cutTimes, 1);
    // Switched off and on, a button keeps its own count.
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(b->cutTimes, 1);
    b->Press();
    Frame(3, kDt);
    EXPECT_EQ(b->cutTimes, 2);
    EXPECT_EQ(PlayerData::Instance().GetAdTimes("video_A"), 2);  // the last one written
}

}  // namespace
