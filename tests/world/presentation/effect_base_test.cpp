// The timed effect base: delay, run, completion tasks, disabling midway.
#include "world/presentation/effect_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using game::EffectBase;
using Task = EffectBase::ComplateTask;

// Exact in binary, so the delay of 0.5 s and the duration of 1 s fall on whole frames, 32 and 64
// of them.
constexpr double kStep = 1.0 / 64.0;

// Records each hook with the game time it ran at.
class RecordingEffect : public EffectBase {
public:
    // The seconds carry a value for "stay" only; the other hooks record 0.
    struct Call {
        std::string hook;
        double time;
        float seconds;
    };
    std::vector<Call> calls;
    int count(const std::string& hook) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.hook == hook;
        return n;
    }
    // The pointer leads into the vector, so it holds only until another hook is recorded or the
    // calls are cleared. Null means that the hook has not run.
    const Call* first(const std::string& hook) const {
        for (const auto& c : calls) {
            if (c.hook == hook) return &c;
        }
        return nullptr;
    }

protected:
    void OnInitialize() override { calls.push_back({"init", Now(), 0}); }
    void OnEnter() override { calls.push_back({"enter", Now(), 0}); }
    void OnStay(float s) override { calls.push_back({"stay", Now(), s}); }
    void OnExit() override { calls.push_back({"exit", Now(), 0}); }

private:
    static double Now() { return engine::Runtime::Current().time(); }
};

class EffectBaseTest : public testing_support::GameTest {
protected:
    RecordingEffect* Make(Task task) {
        auto* go = GameObject::Create("fx");
        // The effect initialises here, before its times and task are set, so OnInitialize can't
        // rely on them. They are in place before the first frame, which is when the delay starts
        // to count.
        auto* fx = go->AddComponent<RecordingEffect>();
        fx->duration = 1;
        fx->delayed = 0.5f;
        fx->complateTask = task;
        return fx;
    }
};

TEST_F(EffectBaseTest, EntersAfterTheDelayStaysWithTheSecondsRunAndExitsOnTheFrameAfterItsDuration) {
    RecordingEffect* fx = Make(Task::None);
    // No frame has been stepped yet: initialising belongs to creation, not to the first update.
    EXPECT_EQ(fx->count("init"), 1);
    StepSeconds(2, kStep);
    ASSERT_EQ(fx->count("enter"), 1);
    EXPECT_EQ(fx->count("exit"), 1);
    // Updates run from the first frame (time 1/64); the delay is met at lastTime 0.5.
    EXPECT_NEAR(fx->first("enter")->time, 0.5 + kStep, 1e-9);
    // Below zero, so that a first stay of 0 seconds passes the check for rising values.
    float last = -1;
    for (const auto& c : fx->calls) {
        if (c.hook != "stay") continue;
        EXPECT_GE(c.seconds, last);
        last = c.seconds;
    }
    // The last stay reports the full duration and no more, so an override that scales by seconds
    // over duration ends on exactly 1.
    EXPECT_FLOAT_EQ(last, 1.0f);
    // The run time reaches 1 on the 64th frame after the enter; the stay of 1 and the exit come together
    // on the frame after.
    const auto& exit = *fx->first("exit");
    EXPECT_NEAR(exit.time, fx->first("enter")->time + 1, 1e-9);
    EXPECT_EQ(fx->calls[fx->calls.size() - 2].hook, "stay");
    EXPECT_TRUE(fx->isComplate);
    EXPECT_FLOAT_EQ(fx->executeTime, 1.0f);
}

TEST_F(EffectBaseTest, DisablingBeforeTheDelayCallsNoExitAndMidwayOne) {
    RecordingEffect* early = Make(Task::None);
    RecordingEffect* midway = Make(Task::None);
    // Half of the delay: neither effect has entered when the first one is disabled.
    StepSeconds(0.25, kStep);
    early->SetEnabled(false);
    // At 0.75 s the other effect is 0.25 s into its run of 1 s, so disabling it has to close an
    // open enter with an exit.
    StepSeconds(0.5, kStep);
    midway->SetEnabled(false);
    // Long enough for both to have entered and finished had they still been updated, so the counts
    // show that a disabled effect stands still.
    StepSeconds(1, kStep);
    EXPECT_EQ(early->count("enter"), 0);
    EXPECT_EQ(early->count("exit"), 0);
    EXPECT_EQ(midway->count("enter"), 1);
    EXPECT_EQ(midway->count("exit"), 1);
    // Enabled again, it starts over from the delay.
    midway->calls.clear();
    midway->SetEnabled(true);
    // Had the time from before the disabling been kept, the enter would come at once. None after
    // 0.25 s shows that the delay counts from zero again.
    StepSeconds(0.25, kStep);
    EXPECT_EQ(midway->count("enter"), 0);
    StepSeconds(0.5, kStep);
    EXPECT_EQ(midway->count("enter"), 1);
}

TEST_F(EffectBaseTest, CompletionTasks) {
    struct Case {
        Task task;
        bool objectLives;
        bool enabled;
        int enters;  // after 4 s: 1.5 s a cycle, the completion frame included
        bool complete;
    };
    const Case cases[] = {
        {Task::Destory, false, false, 1, true},
        {Task::Disable, true, false, 1, true},
        {Task::Restart, true, true, 3, false},
        {Task::None, true, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.task));
        RecordingEffect* fx = Make(c.task);
        // The handle can be asked whether the object still lives, while the plain fx pointer must
        // not be touched once the object is destroyed. That is why the loop moves on before
        // reading fx in that case.
        engine::Handle<GameObject> go(fx->gameObject());
        StepSeconds(4, kStep);
        ASSERT_EQ(static_cast<bool>(go), c.objectLives);
        if (!c.objectLives) continue;
        EXPECT_EQ(fx->enabled(), c.enabled);
        // For the restarting effect the enters fall at about 0.52, 2.03 and 3.55 s; the next, at
        // about 5.06 s, lies beyond the 4 s.
        EXPECT_EQ(fx->count("enter"), c.enters);
        EXPECT_EQ(fx->isComplate, c.complete);
        // Clears away the surviving object, and the step lets the destruction go through before
        // the next case begins.
        engine::Object::Destroy(go.get());
        Step(1, kStep);
    }
}

TEST_F(EffectBaseTest, RestartWaitsForTheDelayAgain) {
    RecordingEffect* fx = Make(Task::Restart);
    StepSeconds(4, kStep);
    std::vector<double> enters;
    std::vector<double> exits;
    for (const auto& c : fx->calls) {
        if (c.hook == "enter") enters.push_back(c.time);
        if (c.hook == "exit") exits.push_back(c.time);
    }
    // Asserted and not merely expected, because the lines below index into both lists.
    ASSERT_GE(enters.size(), 2u);
    ASSERT_GE(exits.size(), 1u);
    // A new cycle: the frame after the exit starts the delay of 0.5 s again.
    EXPECT_NEAR(enters[1] - exits[0], 0.5 + kStep, 1e-9);
}

TEST_F(EffectBaseTest, WhileTheFrameTimeIsZeroEnterRunsEveryFrame) {
    // Frames still run but each lasts 0 s, so the run time never leaves 0 and the effect looks
    // newly started on every update.
    runtime().SetTimeScale(0);
    RecordingEffect* fx = Make(Task::None);
    // With the clock standing still a positive delay would never be met, so it has to be 0 for the
    // enter to happen.
    fx->delayed = 0;
    Step(3, kStep);
    EXPECT_EQ(fx->count("enter"), 3);
    EXPECT_FLOAT_EQ(fx->executeTime, 0);
}

}  // namespace
