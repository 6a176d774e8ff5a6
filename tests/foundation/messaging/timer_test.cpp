/*
 * Checks the Timer service: how it hands out ids, when timers come due, how repeats are counted,
 * and what happens when an action throws or removes timers. Each test adds timers through the
 * shared instance, advances the game clock in fixed steps, and then looks at what the callbacks
 * recorded. Callbacks run inside those steps and not inside AddTimer, so the locals they capture
 * by reference must outlive the stepping.
 */
#include "foundation/messaging/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/exception.h"
#include "engine/core/runtime.h"
#include "tests/support/game_fixture.h"

namespace {

using game::Timer;

constexpr double kDt = 0.01;

class TimerTest : public testing_support::GameTest {
protected:
    Timer& timer() { return *Timer::Instance(); }
    float now() { return engine::Time::time(); }
    // The target is an absolute game time, not a duration. The 1e-9 slack absorbs rounding: a
    // hundred steps of 0.01 may sum to slightly under 1.0, and without it one extra frame would
    // run.
    void StepTo(double gameTime) {
        while (runtime().time() < gameTime - 1e-9)
            Step(1, kDt);
    }
};

TEST_F(TimerTest, IdsStartAtOneAndAreNeverReused) {
    auto noop = [] {};
    struct Op {
        const char* what;
        std::function<int(Timer&)> run;
        int expected;
    };
    // The rows share one service and depend on their order. Ids 1, 2 and 3 go to the three
    // accepted timers, the null actions return 0 without using up an id, and removing 1 leaves two
    // timers for the final count.
    const std::vector<Op> ops = {
        {"first add", [&](Timer& t) { return t.AddTimer(1, noop); }, 1},
        {"null action uses no id", [](Timer& t) { return t.AddTimer(1, Timer::Action()); }, 0},
        {"null argument action", [](Timer& t) { return t.AddTimer(1, Timer::ArgAction(), std::any(3)); }, 0},
        {"second add", [&](Timer& t) { return t.AddTimer(1, 3, noop); }, 2},
        {"remove the first", [](Timer& t) { return t.RemoveTimer(1) ? 1 : 0; }, 1},
        {"remove it again", [](Timer& t) { return t.RemoveTimer(1) ? 1 : 0; }, 0},
        {"remove id 0", [](Timer& t) { return t.RemoveTimer(0) ? 1 : 0; }, 0},
        {"no reuse after removal", [&](Timer& t) { return t.AddTimer(1, noop); }, 3},
    };
    for (const auto& op : ops)
        EXPECT_EQ(op.run(timer()), op.expected) << op.what;
    EXPECT_EQ(timer().Count(), 2u);
}

TEST_F(TimerTest, RepeatsCountFromTheFrameThatFired) {
    // Frames of 0.3 s never land on the 2 s due times, so each firing comes late, and the next interval
    // starts from that late frame, not from the due time: 2.1, then 2.1 + 2 = 4.1 (fired at 4.2), then 6.2
    // (fired at 6.3). Counting from the due times would fire at 2.1, 4.2 and 6.0.
    constexpr double kStep = 0.3;
    std::vector<double> fired;
    int id = timer().AddTimer(2.0f, 3, [&] { fired.push_back(runtime().time()); });
    while (runtime().time() < 10.0)
        Step(1, kStep);
    // The spacing comes out as seven frames of 0.3 s, since six frames cover only 1.8 s of the 2 s
    // interval.
    const std::vector<double> expected = {2.1, 4.2, 6.3};
    ASSERT_EQ(fired.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(fired[i], expected[i], 1e-6) << "firing " << i;
    EXPECT_FALSE(timer().RemoveTimer(id)) << "gone after its last firing";
}

TEST_F(TimerTest, UnlimitedTimersFireEveryFrameUntilRemovedAndNeverCountDown) {
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        int fired = 0;
        int id = 0;
        // The action captures id by reference because the value is known only after AddTimer
        // returns. That works because the first firing comes in a later step.
        id = timer().AddTimer(0.0f, count, [&] {
            if (++fired == 5) timer().RemoveTimer(id);
        });
        Step(2, kDt);
        ASSERT_NE(timer().Find(id), nullptr);
        EXPECT_EQ(timer().Find(id)->count, count) << "an unlimited count is not lowered";
        // Twelve frames have passed by now, more than the five firings allowed, so a timer that
        // outlived its own removal would show up as a higher number.
        Step(10, kDt);
        EXPECT_EQ(fired, 5) << "once per frame, until its own action removed it";
        EXPECT_EQ(timer().Find(id), nullptr);
    }
}

TEST_F(TimerTest, DelayZeroFiresInTheServicesNextStep) {
    Step(1, kDt);  // the service exists and has started
    int fired = 0;
    EXPECT_EQ(timer().AddTimer(0.0f, [&] { ++fired; }), 1);
    EXPECT_EQ(fired, 0) << "never during AddTimer";
    Step(1, kDt);
    EXPECT_EQ(fired, 1);

    // Added from a component that updates after the service: not collected in that frame.
    struct Adder : engine::Component {
        int* fired = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            Timer::Instance()->AddTimer(0.0f, [f = fired] { ++*f; });
        }
    };
    int late = 0;
    // The pointer is set before the next step, so it is ready when the first Update copies it into
    // the timer's action.
    engine::GameObject::Create("adder")->AddComponent<Adder>()->fired = &late;
    Step(1, kDt);
    EXPECT_EQ(late, 0);
    Step(1, kDt);
    EXPECT_EQ(late, 1);
}

TEST_F(TimerTest, AnActionCanCancelAnotherTimerDueInTheSameFrame) {
    std::vector<std::string> fired;
    int second = 0;
    timer().AddTimer(0.5f, [&] {
        fired.push_back("first");
        timer().RemoveTimer(second);
    });
    // The first action reads second through a reference when it fires, by which time this
    // assignment has stored the real id. Both timers are due at 0.5 s, so the removal has to take
    // effect in the middle of that frame's firing.
    second = timer().AddTimer(0.5f, [&] { fired.push_back("second"); });
    StepTo(2.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

TEST_F(TimerTest, NothingBecomesDueWhileTimeStands) {
    int fired = 0;
    timer().AddTimer(0.1f, [&] { ++fired; });
    runtime().SetTimeScale(0);
    // A hundred steps of 0.01 s would be ten times the delay if the clock were running. After the
    // scale returns to 1 the full 0.1 s is still to go, and eleven steps cover it with one frame
    // to spare.
    Step(100, kDt);
    EXPECT_EQ(fired, 0);
    runtime().SetTimeScale(1);
    Step(11, kDt);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, AThrowingActionIsLoggedAndFiresOncePerDueTime) {
    std::vector<float> fired;
    int after = 0;
    timer().AddTimer(1.0f, 2, [&] {
        fired.push_back(now());
        throw engine::Exception("timer failed");
    });
    timer().AddTimer(1.0f, [&] { ++after; });
    StepTo(1.0 + kDt);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(after, 1) << "the other due timer still fires that frame";
    EXPECT_EQ(log().Count(engine::LogType::Exception, "timer failed"), 1);
    // These 0.05 s are far less than the 1 s interval, so a timer left due after its exception
    // would fire again here.
    Step(5, kDt);
    EXPECT_EQ(fired.size(), 1u) << "not fired again before its interval";
    StepTo(3.0);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_GE(fired[1], fired[0] + 1.0f - 1e-4f);
    // A firing that throws still uses up one of the two repeats, so both timers are gone by the
    // end.
    EXPECT_EQ(timer().Count(), 0u);
}

TEST_F(TimerTest, ArgumentActionsReceiveTheirArgument) {
    std::vector<int> got;
    // The any_cast needs the exact stored type, here int. The same stored argument is handed over
    // on both firings, so the action must not expect it to be used up by the first.
    timer().AddTimer(
        0.1f, 2, [&](const std::any& a) { got.push_back(std::any_cast<int>(a)); }, std::any(42));
    StepTo(1.0);
    EXPECT_EQ(got, (std::vector<int>{42, 42}));
}

}  // namespace
