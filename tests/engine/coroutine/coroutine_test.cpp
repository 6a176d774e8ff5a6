/*
 * Runs coroutines on a host component and steps frames by hand, checking in which frame each wait
 * resumes and what ends a sequence early. The bodies write to a log or to counters captured by
 * reference, and the tests compare these with the frame number after each Step. Starting a
 * coroutine runs it up to its first wait; the rest needs frames. Errors that no coroutine catches,
 * and refused starts, are looked up in the engine's log.
 */
#include "engine/coroutine/coroutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Component;
using engine::Coroutine;
using engine::GameObject;

class Host : public Component {};

class CoroutineTest : public testing_support::EngineTest {
protected:
    // Member initializers run after the base class is constructed and before the test body, so
    // each test begins with a live host at frame 0.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log_;
    int Frame() { return static_cast<int>(runtime().frameCount()); }
};

TEST_F(CoroutineTest, RunsAtOnceUpToTheFirstWaitThenOnceAFrame) {
    // The captures live in the lambda object and not in the coroutine's own frame, so the lambda
    // is kept in a named local that outlives the steps. Starting a temporary lambda would leave
    // the captures dangling after the first wait.
    auto co = [&]() -> Coroutine {
        log_.push_back("start@" + std::to_string(Frame()));
        co_await engine::NextFrame();
        log_.push_back("resume@" + std::to_string(Frame()));
        co_await engine::NextFrame();
        log_.push_back("end@" + std::to_string(Frame()));
    };
    host->StartCoroutine(co());
    EXPECT_EQ(log_, std::vector<std::string>{"start@0"});
    Step(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"start@0", "resume@1", "end@2"}));
    // A finished sequence must also leave the scheduler's count.
    EXPECT_EQ(runtime().coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
    int game = 0, real = 0;
    auto onGame = [&]() -> Coroutine {
        co_await engine::WaitForSeconds(1.0f);
        game = Frame();
    };
    auto onReal = [&]() -> Coroutine {
        co_await engine::WaitForSecondsRealtime(1.0f);
        real = Frame();
    };
    // At half speed a frame of 0.125 s adds 0.0625 s of game time: the real wait ends after 8
    // frames and the game wait after 16. These steps are exact in binary, so no rounding shifts
    // the frame.
    runtime().SetTimeScale(0.5f);
    host->StartCoroutine(onGame());
    host->StartCoroutine(onReal());
    Step(8, 0.125);  // one real second, half a game second
    EXPECT_EQ(real, 8);
    EXPECT_EQ(game, 0);
    Step(8, 0.125);
    EXPECT_EQ(game, 16);
    // While time stands still, game-time waits never end.
    runtime().SetTimeScale(0.0f);
    game = 0;
    host->StartCoroutine(onGame());
    // About ten real seconds pass, but scaled by zero they add nothing to the game wait.
    Step(100, 0.1);
    EXPECT_EQ(game, 0);
}

TEST_F(CoroutineTest, WaitUntilChecksFromTheNextFrame) {
    bool flag = true;
    int resumed = -1;
    auto co = [&]() -> Coroutine {
        co_await engine::WaitUntil([&] { return flag; });
        resumed = Frame();
    };
    host->StartCoroutine(co());
    EXPECT_EQ(resumed, -1);  // never resumed inside the start, even when the condition already holds
    Step();
    EXPECT_EQ(resumed, 1);
}

TEST_F(CoroutineTest, NestedCoroutinesRunInlineAndPassErrorsUp) {
    auto inner = [&]() -> Coroutine {
        log_.push_back("inner");
        co_await engine::NextFrame();
        throw std::runtime_error("inner failed");
    };
    auto outer = [&]() -> Coroutine {
        try {
            // The inner body starts within the outer one's turn, so "inner" is logged at the start
            // without an extra frame. It throws in frame 1, where the catch logs it, and the
            // second inner starts in that same frame and throws in frame 2.
            co_await inner();
        } catch (const std::exception& e) {
            log_.push_back(std::string("caught ") + e.what() + "@" + std::to_string(Frame()));
        }
        co_await inner();  // this one escapes and is reported
        log_.push_back("not reached");
    };
    host->StartCoroutine(outer());
    Step(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"inner", "caught inner failed@1", "inner"}));
    EXPECT_EQ(log().Count(engine::LogType::Exception, "inner failed"), 1);
    EXPECT_EQ(runtime().coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, StoppedWhenTheObjectIsSwitchedOffOrDestroyedNotWhenDisabled) {
    int ticks = 0;
    // The destructor counts how often the coroutine's locals are torn down, which shows that a
    // stopped sequence is destroyed and not merely left unresumed.
    struct Guarded {
        int* destroyed;
        ~Guarded() { ++*destroyed; }
    };
    int cleaned = 0;
    auto loop = [&]() -> Coroutine {
        Guarded g{&cleaned};
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    };
    host->StartCoroutine(loop());
    host->SetEnabled(false);
    Step(2);
    EXPECT_EQ(ticks, 2);  // a disabled component keeps its sequences
    host->SetEnabled(true);
    host->gameObject()->SetActive(false);
    EXPECT_EQ(cleaned, 1);  // the sequence's locals are destroyed at once
    Step(2);
    EXPECT_EQ(ticks, 2);

    // Switching the object on again does not revive the stopped sequence: with the new one alone
    // the count goes from 2 to 3, while two would make it 4.
    host->gameObject()->SetActive(true);
    host->StartCoroutine(loop());
    engine::Object::Destroy(host->gameObject());
    Step(3);
    EXPECT_EQ(ticks, 3);  // ran in the destroy frame, then gone
    EXPECT_EQ(cleaned, 2);
}

TEST_F(CoroutineTest, StopByHandleAlsoFromInsideItself) {
    // Declared before the lambda that captures it and filled by the return of StartCoroutine. The
    // body may read it only after its first wait, because the part before that runs before the
    // assignment.
    engine::CoroutineHandle self;
    int after = 0;
    auto co = [&]() -> Coroutine {
        co_await engine::NextFrame();
        host->StopCoroutine(self);
        ++after;  // runs to the next wait, then ends
        co_await engine::NextFrame();
        ++after;
    };
    self = host->StartCoroutine(co());
    EXPECT_TRUE(runtime().coroutines().IsRunning(self));
    Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(runtime().coroutines().IsRunning(self));
    host->StopCoroutine(self);  // finished: nothing happens
}

TEST_F(CoroutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    struct Late : Component {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    host->gameObject()->AddComponent<Late>()->log = &log_;
    // This frame gets the new component's first LateUpdate out of the way; the log is then cleared
    // so that only the second frame is compared.
    Step();
    log_.clear();
    auto co = [&]() -> Coroutine {
        co_await engine::WaitForEndOfFrame();
        log_.push_back("eof@" + std::to_string(Frame()));
    };
    // The hook is called in each frame's Update, so the flag keeps it to a single start. Starting
    // there puts the wait ahead of the same frame's LateUpdate.
    runtime().AddPhaseHook(engine::Phase::Update, [&, started = false]() mutable {
        if (!started) host->StartCoroutine(co());
        started = true;
    });
    Step();
    EXPECT_EQ(log_, (std::vector<std::string>{"late", "eof@2"}));
}

TEST_F(CoroutineTest, StartOnAnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    bool ran = false;
    auto co = [&]() -> Coroutine {
        ran = true;
        co_return;
    };
    // Calling co() only creates the coroutine; its body runs when it is started, so a refused
    // start leaves ran false and the returned handle tests false.
    EXPECT_FALSE(host->StartCoroutine(co()));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "inactive"));
}

}  // namespace
