// The run checker: which log lines and which saved values break a run, and what a breach names.
#include "app/sim/run_checker.h"

#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "foundation/messaging/msg_center.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::LogType;
using game::sim::RunChecker;

class RunCheckerTest : public testing_support::GameTest {
protected:
    // Steps one frame and lets the checker look.
    void Frame(RunChecker& checker, double dt = 1.0 / 30) {
        Step(1, dt);
        checker.AfterFrame();
    }
};

TEST_F(RunCheckerTest, OnlyErrorsAssertsAndExceptionsThatAreNotExpectedBreakTheRun) {
    RunChecker checker(3);
    checker.AllowLine("Save file /x/adult.kvs cannot be read");
    struct Case {
        LogType type;
        const char* message;
        bool expected;
    };
    const Case cases[] = {
        {LogType::Error, "UI创建失败:NoSuchPanel", true},
        {LogType::Exception, "Start of GlobalCenter (GlobalCenter): UI创建失败:NoSuchPanel", true},
        {LogType::Error, "UI创建失败:TestPanel", false},  // its template is there: a real fault
        {LogType::Error, "UI创建失败:", false},
        {LogType::Error, "Line MAX", true},
        {LogType::Error, "Save file /x/adult.kvs cannot be read (it has no \"values\" object)", true},
        {LogType::Error, "Save file /y/adult.kvs cannot be read", false},
        {LogType::Warning, "anything at all", true},
        {LogType::Log, "UI创建失败:TestPanel", true},
        {LogType::Error, "boom", false},
        {LogType::Assert, "x > 0", false},
        {LogType::Exception, "Update of GameWorld: bad any cast", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(checker.Expected(c.type, c.message), c.expected);
    }
}

// Lines of the boot wait for Arm, which holds the first one still unexpected; from then on a line breaks
// at once, naming the rule, the frame, the game time, the seed and the line.
TEST_F(RunCheckerTest, ALineBreaksWithItsFrameTimeSeedAndTextAndBootLinesWaitForTheBoot) {
    {
        RunChecker checker(9);
        engine::Debug::LogError("Save file /z/adult.kvs cannot be read (bad)");
        EXPECT_FALSE(checker.breach());
        checker.AllowLine("Save file /z/adult.kvs cannot be read");
        checker.Arm();
        EXPECT_FALSE(checker.breach()) << "allowed once the boot told what it met";
    }
    RunChecker checker(42);
    checker.Arm();
    Frame(checker);
    Frame(checker);
    engine::Debug::LogError("UI创建失败:NoSuchPanel");
    EXPECT_FALSE(checker.breach());
    engine::Debug::LogException(std::make_exception_ptr(std::runtime_error("injected")), "Update of Test");
    engine::Debug::LogError("a second fault");
    ASSERT_TRUE(checker.breach());
    const auto& b = *checker.breach();
    EXPECT_EQ(b.rule, "no Exception line but the expected ones");
    EXPECT_EQ(b.frame, runtime().frameCount());
    EXPECT_DOUBLE_EQ(b.gameTime, runtime().time());
    EXPECT_EQ(b.seed, 42u);
    EXPECT_NE(b.detail.find("injected"), std::string::npos) << b.detail;
    const std::string text = b.ToString();
    EXPECT_EQ(text.rfind("run rule broken: no Exception line but the expected ones at frame 2, game time", 0),
              0u)
        << text;
    EXPECT_NE(text.find("seed 42: "), std::string::npos) << text;
}

TEST_F(RunCheckerTest, TheSavedStateAndReviveLineStayInTheirRanges) {
    game::PlayerData& data = game::PlayerData::Instance();
    const int count = game::GameDataHelp::Instance().LineCount();
    struct Case {
        int state, revive;
        const char* rule;  // null: no breach
        const char* values;
    };
    const Case cases[] = {
        {0, 1000, nullptr, nullptr},
        {-1, 0, nullptr, nullptr},
        {0, count, nullptr, nullptr},
        {1, 1000, "player state 0 or -1", "player state 1"},
        {-2, 1000, "player state 0 or -1", "player state -2"},
        {0, count + 1, "revive line in 0 .. shaft count or 1000", "revive line"},
        {0, -1, "revive line in 0 .. shaft count or 1000", "revive line -1"},
        {0, 999, "revive line in 0 .. shaft count or 1000", "revive line 999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << ", revive line " << c.revive);
        data.SetPlayerState(c.state);
        data.SetReviveLine(c.revive);
        RunChecker checker(1);
        checker.Arm();
        Frame(checker);
        if (!c.rule) {
            EXPECT_FALSE(checker.breach());
            continue;
        }
        ASSERT_TRUE(checker.breach());
        EXPECT_EQ(checker.breach()->rule, c.rule);
        EXPECT_NE(checker.breach()->detail.find(c.values), std::string::npos) << checker.breach()->detail;
    }
}

class FallTest : public RunCheckerTest {
protected:
    FallTest() {
        game::PlayerData::Instance().SetPlayerState(0);
        game::PlayerData::Instance().SetReviveLine(1000);
    }
    void Fall(RunChecker& checker) {
        game::PlayerData::Instance().SetPlayerState(-1);
        Frame(checker);
    }
    static void DeadComplete() { game::MsgCenter::Instance().SendMsg(game::MsgType::DeadComplete); }
};

TEST_F(FallTest, AFallEndsWithOneDeadCompleteWithinTwoMinutes) {
    RunChecker checker(5);
    checker.Arm();
    Frame(checker);
    Fall(checker);
    EXPECT_EQ(checker.falls(), 1);
    EXPECT_TRUE(checker.fallen());
    for (int i = 0; i < 30 * 10; ++i)
        Frame(checker);
    DeadComplete();
    for (int i = 0; i < 30 * 200; ++i)
        Frame(checker);
    EXPECT_FALSE(checker.breach()) << "one DeadComplete, in time";
    DeadComplete();
    ASSERT_TRUE(checker.breach());
    EXPECT_EQ(checker.breach()->rule, "at most one end-of-run sequence a fall");
}

TEST_F(FallTest, AFallWithoutDeadCompleteBreaksAfterTwoMinutesAndAReviveEndsTheWait) {
    {
        RunChecker checker(5);
        checker.Arm();
        Frame(checker);
        Fall(checker);
        for (int i = 0; i < 30 * 100; ++i)
            Frame(checker);
        game::PlayerData::Instance().SetPlayerState(0);  // revived before the sequence ended
        for (int i = 0; i < 30 * 60; ++i)
            Frame(checker);
        EXPECT_FALSE(checker.breach());
        EXPECT_FALSE(checker.fallen());
        EXPECT_EQ(checker.falls(), 1);
    }
    RunChecker checker(6);
    checker.Arm();
    Frame(checker);
    Fall(checker);
    const double fell = runtime().time();
    while (!checker.breach() && runtime().time() < fell + 130)
        Frame(checker);
    ASSERT_TRUE(checker.breach());
    EXPECT_EQ(checker.breach()->rule, "DeadComplete within 120 s of a fall");
    EXPECT_NEAR(checker.breach()->gameTime - fell, 120, 0.1);
}

// A run that starts from a save left fallen was not seen falling: nothing is owed.
TEST_F(FallTest, ASaveLeftFallenIsNoFallOfThisRun) {
    game::PlayerData::Instance().SetPlayerState(-1);
    RunChecker checker(5);
    checker.Arm();
    for (int i = 0; i < 30 * 130; ++i)
        Frame(checker);
    EXPECT_FALSE(checker.breach());
    EXPECT_EQ(checker.falls(), 0);
}

}  // namespace
