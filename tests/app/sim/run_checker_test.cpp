// The run checker: which log lines and which saved values break a run, and what a breach names.
#include "app/sim/run_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "tests/support/game_fixture.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::LogType;
using game::sim::NumbersBreach;
using game::sim::NumberState;
using game::sim::RunChecker;

// Each test builds its own checker, sets the saved values it wants judged, then calls Frame. No
// checker is shared between tests or table rows, because the first breach stays in the checker and
// would hide what a later row does.
class RunCheckerTest : public testing_support::GameTest {
protected:
    // Steps one frame and lets the checker look.
    void Frame(RunChecker& checker, double dt = 1.0 / 30) {
        // The step comes first so that the checker judges the state the finished frame left
        // behind, with the frame count and game time of that same frame.
        Step(1, dt);
        checker.AfterFrame();
    }
};

// Asks Expected directly: nothing is logged and the checker is never armed, so each verdict rests
// on the level, the text and the allowed lines alone.
TEST_F(RunCheckerTest, OnlyErrorsAssertsAndExceptionsThatAreNotExpectedBreakTheRun) {
    RunChecker checker(3);
    // The allowed text need not be the whole line: the /x/ message below goes on with a reason in
    // brackets and still passes, while the same message for /y/ does not. The "Line MAX" row shows
    // that AllowLine adds to the default list instead of replacing it.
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
        // The checker already listens before Arm. The error logged next is held, not judged, so
        // AllowLine can still excuse it as long as it is called before Arm.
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
    // An expected line leaves an armed checker unbroken, so the exception after it is the first
    // line that can break the run.
    engine::Debug::LogError("UI创建失败:NoSuchPanel");
    EXPECT_FALSE(checker.breach());
    engine::Debug::LogException(std::make_exception_ptr(std::runtime_error("injected")), "Update of Test");
    // A second unexpected line must not replace the first breach; the rule and detail checked
    // below are still those of the exception.
    engine::Debug::LogError("a second fault");
    ASSERT_TRUE(checker.breach());
    const auto& b = *checker.breach();
    EXPECT_EQ(b.rule, "no Exception line but the expected ones");
    // No frame is stepped between the logged exception and these checks, so the runtime's count
    // and time are still the ones the breach recorded.
    EXPECT_EQ(b.frame, runtime().frameCount());
    EXPECT_DOUBLE_EQ(b.gameTime, runtime().time());
    EXPECT_EQ(b.seed, 42u);
    EXPECT_NE(b.detail.find("injected"), std::string::npos) << b.detail;
    const std::string text = b.ToString();
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check. The two calls to Frame above give the "frame 2" in the text.
    EXPECT_EQ(text.rfind("run rule broken: no Exception line but the expected ones at frame 2, game time", 0),
              0u)
        << text;
    EXPECT_NE(text.find("seed 42: "), std::string::npos) << text;
}

TEST_F(RunCheckerTest, TheSavedStateAndReviveLineStayInTheirRanges) {
    game::PlayerData& data = game::PlayerData::Instance();
    // The upper bound is taken from the loaded tables, so the rows hold whatever the number of
    // shafts: count itself passes and count + 1 breaks. The value 1000 is allowed on its own,
    // which is why 999 is a breach.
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
        // A new checker for each row, made after the values are set, so that a breach from the row
        // before cannot carry over.
        RunChecker checker(1);
        checker.Arm();
        Frame(checker);
        if (!c.rule) {
            EXPECT_FALSE(checker.breach());
            // Rows without a rule stop here, since the checks below read a breach that does not
            // exist for them.
            continue;
        }
        ASSERT_TRUE(checker.breach());
        EXPECT_EQ(checker.breach()->rule, c.rule);
        EXPECT_NE(checker.breach()->detail.find(c.values), std::string::npos) << checker.breach()->detail;
    }
}

// Drives the rules about falls through the saved player state and the DeadComplete message alone,
// without a battle. The tests count time in frames of 1/30 s, so 30 * n frames are n seconds.
class FallTest : public RunCheckerTest {
protected:
    // Starts from a standing player and a revive line of 1000, both inside their ranges, so the
    // range rules stay quiet while the fall rules are tested.
    FallTest() {
        game::PlayerData::Instance().SetPlayerState(0);
        game::PlayerData::Instance().SetReviveLine(1000);
    }
    // A fall is the change from 0 to -1 between two looks of the checker. Call Frame at least once
    // with the state at 0 before this, or the checker has seen no change and counts no fall.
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
    // Ten seconds fallen is far inside the 120 s allowed, so the message that follows is in time.
    for (int i = 0; i < 30 * 10; ++i)
        Frame(checker);
    DeadComplete();
    // Four seconds, not more: no revive panel is shown in this test, and at 5 s after DeadComplete
    // that rule would break first and hide the one tested here.
    for (int i = 0; i < 30 * 4; ++i)
        Frame(checker);
    EXPECT_FALSE(checker.breach()) << "one DeadComplete, in time";
    // The second message for the same fall breaks the rule as it arrives; no frame is needed
    // before the check.
    DeadComplete();
    ASSERT_TRUE(checker.breach());
    EXPECT_EQ(checker.breach()->rule, "at most one end-of-run sequence a fall");
}

// The revive panel answers DeadComplete within 5 s; a castle standing again by then owes nothing.
TEST_F(FallTest, DeadCompleteWantsTheRevivePanelWithinFiveSeconds) {
    {
        RunChecker checker(5);
        checker.Arm();
        Frame(checker);
        Fall(checker);
        DeadComplete();
        for (int i = 0; i < 30 * 3; ++i)
            Frame(checker);
        // The state returns to 0 three seconds after DeadComplete, inside the 5 s. The ten seconds
        // that follow run well past the deadline and show that the debt was dropped, not just
        // delayed.
        game::PlayerData::Instance().SetPlayerState(0);
        for (int i = 0; i < 30 * 10; ++i)
            Frame(checker);
        EXPECT_FALSE(checker.breach());
    }
    RunChecker checker(5);
    checker.Arm();
    Frame(checker);
    Fall(checker);
    DeadComplete();
    const double at = runtime().time();
    // The limit of 10 s ends the loop if the breach never comes, so a broken rule fails at the
    // assert instead of hanging the test.
    while (!checker.breach() && runtime().time() < at + 10)
        Frame(checker);
    ASSERT_TRUE(checker.breach());
    EXPECT_EQ(checker.breach()->rule, "the revive panel within 5 s of DeadComplete");
    // The tolerance lets the breach be noticed up to about a second away from the 5 s mark, so
    // this rule need not be checked on each frame.
    EXPECT_NEAR(checker.breach()->gameTime - at, 5, 1.01);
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
        // 100 s fallen and 60 s standing make 160 s since the fall, past the 120 s limit, so only
        // a wait ended by the revive explains the missing breach. The count of falls stays at 1
        // while fallen() goes back to false.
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
    // A tolerance of 0.1 s is three frames, much tighter than the one for the revive panel.
    EXPECT_NEAR(checker.breach()->gameTime - fell, 120, 0.1);
}

// A run that starts from a save left fallen was not seen falling: nothing is owed.
TEST_F(FallTest, ASaveLeftFallenIsNoFallOfThisRun) {
    game::PlayerData::Instance().SetPlayerState(-1);
    RunChecker checker(5);
    checker.Arm();
    // 130 s is longer than the 120 s a fall would be given, so a fall wrongly counted at the start
    // would show up as a breach.
    for (int i = 0; i < 30 * 130; ++i)
        Frame(checker);
    EXPECT_FALSE(checker.breach());
    EXPECT_EQ(checker.falls(), 0);
}

// After a revive the mine must earn again within 10 minutes: the gold rising within a frame while a shaft
// runs, as the timeline counts income. Seed 23's player spent each rise at once, so the balance stayed
// below the one at the revive while the mine paid; a balance that never rises, or rises only in the
// revive's own frame (a rebirth sets its 1000 gold there), is a run that earns nothing.
class RecoverTest : public testing_support::WorldTest {
protected:
    // Two frames make one second, so eleven minutes of game time take 1320 frames instead of the
    // 19800 needed at 30 a second.
    static constexpr double kDt = 0.5;
    // The output is zeroed before the game boots and starts, so no miner pays out in the frames
    // before a test takes over the gold.
    RecoverTest() {
        for (auto& level : tables.levels)
            level.minerOutput = 0;  // only the test moves the gold
        Save(1, 1000);
        Boot();
        Start();
    }
    // A half-second frame, then the checker's look.
    void Frame(RunChecker& checker) {
        // The base class must be named here, because this class's own Frame hides the inherited
        // one.
        MineTest::Frame(1, kDt);
        checker.AfterFrame();
    }
};

TEST_F(RecoverTest, AReviveOwesIncomeWithinTenMinutesNotAHigherBalance) {
    struct Case {
        const char* name;
        double inReviveFrame;  // gold added in the revive's own frame
        std::function<void(game::PlayerData&, int second)> everySecond;
        bool breaks;
    };
    const Case cases[] = {
        {"every rise spent at once, the balance sinking", 0,
         [](game::PlayerData& p, int s) { p.AddGold(s % 2 == 0 ? 50 : -80); }, false},
        {"one rise nine minutes on", 0, [](game::PlayerData& p, int s) { p.AddGold(s == 540 ? 1 : 0); },
         false},
        {"a balance that never moves", 0, [](game::PlayerData&, int) {}, true},
        {"only spending", 0, [](game::PlayerData& p, int) { p.AddGold(-10); }, true},
        {"a rise in the revive's frame only", 1000, [](game::PlayerData&, int) {}, true},
        {"a rise ten and a half minutes on", 0,
         [](game::PlayerData& p, int s) { p.AddGold(s == 630 ? 1 : 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from a balance large enough for its spending. The first row loses
        // 30 every two seconds, 9900 over 660 s, so the gold stays above zero and the rule against
        // negative gold cannot break instead.
        SetGold(30000);
        RunChecker checker(23);
        checker.Arm();
        // Posted so that the revive and its gold both happen inside the next frame, between two
        // looks of the checker. The lambda holds references to this row, which is fine because the
        // Frame call below runs it before the row ends.
        runtime().Post([&] {
            Send(game::MsgType::Revive, {game::MsgArg(true)});
            player().AddGold(c.inReviveFrame);
        });
        Frame(checker);
        // The rule also wants a running shaft. Asserting it here makes sure that a later breach
        // comes from the missing income.
        ASSERT_EQ(Running(), std::vector<int>{1}) << "the video revive starts shaft 1 in its frame";
        const double revived = runtime().time();
        // 660 s leaves a minute past the 600 s limit. The rise at second 540 comes in time and the
        // run reaches the end unbroken; the one at second 630 is never reached, as the breach has
        // already ended the loop.
        for (int second = 1; second <= 660 && !checker.breach(); ++second) {
            c.everySecond(player(), second);
            for (int f = 0; f < 2 && !checker.breach(); ++f)
                Frame(checker);
        }
        if (!c.breaks) {
            // The message is built only when the expectation fails, that is, when there is a
            // breach to read.
            EXPECT_FALSE(checker.breach()) << checker.breach()->ToString();
            continue;
        }
        ASSERT_TRUE(checker.breach());
        EXPECT_EQ(checker.breach()->rule,
                  "a shaft running and the gold risen within 10 minutes of a fall, revive or rebirth");
        EXPECT_NEAR(checker.breach()->gameTime - revived, 600, 1.01);
        EXPECT_NE(checker.breach()->detail.find("revive at"), std::string::npos) << checker.breach()->detail;
    }
}

// The rules of numbers, each broken alone from a state that keeps them all.
TEST(NumbersBreachTest, EachNumberRuleNamesItsValue) {
    // Every value lies inside its range, so each row's single edit can break only its own rule.
    // The balance appears twice, as stored text and as a double, and each form has a rule of its
    // own.
    NumberState good;
    good.gold = "1250";
    good.goldShown = 1250;
    good.diamonds = 3;
    good.experience = 10;
    good.playerLevel = 4;
    good.playerLevelMax = 80;
    good.castleLevel = 2;
    good.castleLevelMax = 50;
    good.levels = {{"hero 1", 3, 100}, {"summoner of shaft 1", 1, 60}};
    // Without this check a fault in the starting state could make the rows below pass for the
    // wrong reason.
    EXPECT_FALSE(NumbersBreach(good));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(NumberState&)> edit;
        const char* rule;
        const char* values;
    };
    const Case cases[] = {
        {"a negative balance", [](NumberState& s) { s.gold = "-5"; }, "gold never negative", "gold -5"},
        {"a NaN balance", [&](NumberState& s) { s.goldShown = nan; }, "gold never negative nor NaN", "nan"},
        {"a negative double", [](NumberState& s) { s.goldShown = -1; }, "gold never negative nor NaN", "-1"},
        {"negative diamonds", [](NumberState& s) { s.diamonds = -2; }, "diamonds never negative", "-2"},
        {"negative experience", [](NumberState& s) { s.experience = -1; }, "experience never negative", "-1"},
        {"player level 0", [](NumberState& s) { s.playerLevel = 0; }, "player level within its table",
         "player level 0, table 1 .. 80"},
        {"player level past the table", [](NumberState& s) { s.playerLevel = 81; },
         "player level within its table", "81"},
        {"castle level past the table", [](NumberState& s) { s.castleLevel = 51; },
         "castle level within its table", "castle level 51, table 1 .. 50"},
        {"a hero past its growth rows", [](NumberState& s) { s.levels[0].level = 101; },
         "hero and summoner levels within their tables", "hero 1 at level 101"},
        {"a summoner at level 0", [](NumberState& s) { s.levels[1].level = 0; },
         "hero and summoner levels within their tables", "summoner of shaft 1 at level 0"},
        {"an object at NaN", [](NumberState& s) { s.badPositions = {"Arrow"}; },
         "every active object's position finite", "first Arrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Edits a copy, so no row inherits the damage of the one before.
        NumberState s = good;
        c.edit(s);
        auto broken = NumbersBreach(s);
        ASSERT_TRUE(broken);
        EXPECT_EQ(broken->first, c.rule);
        EXPECT_NE(broken->second.find(c.values), std::string::npos) << broken->second;
    }
}

// The checker reads the live store and scene: a fresh game keeps every rule, a balance stored negative and
// an active object at NaN each break theirs, and an inactive one is not looked at.
TEST_F(RunCheckerTest, CheckReadsTheStoreAndTheSceneAndChangesNothing) {
    {
        RunChecker checker(1);
        checker.Arm();
        Frame(checker);
        // Calls Check directly, so the result does not depend on when AfterFrame would next look
        // at the numbers.
        checker.Check();
        EXPECT_FALSE(checker.breach()) << (checker.breach() ? checker.breach()->ToString() : "");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        engine::GameObject* hidden = engine::GameObject::Create("Hidden");
        hidden->transform()->SetPosition({0, nan, 0});
        hidden->SetActive(false);
        checker.Check();
        EXPECT_FALSE(checker.breach());
        // The same kind of position as on the hidden object, but this one is left active, so it
        // breaks the rule and is named in the detail.
        engine::GameObject::Create("Adrift")->transform()->SetPosition({0, 0, nan});
        checker.Check();
        ASSERT_TRUE(checker.breach());
        EXPECT_EQ(checker.breach()->rule, "every active object's position finite");
        EXPECT_NE(checker.breach()->detail.find("Adrift"), std::string::npos);
    }
    // The block above has ended its checker before the singletons are reset. The negative balance
    // is stored after the reset, in the instance that the second checker reads.
    game::SingletonRegistry::ResetAllForTests();
    game::PlayerData::Instance().Save("key_gold_num", std::string("-5"));
    // Taken before the second checker exists, so the comparison below covers its construction, Arm
    // and Check together.
    const std::string before = game::PlayerData::Instance().cache().Serialize();
    // The second argument is the session, and the breach text then reads "seed 8, session 3:"; the
    // checker made with a seed alone gave "seed 42:".
    RunChecker checker(8, 3);
    checker.SetRecentEvents([] { return std::vector<std::string>{"0:00:01 shaft-opened 1"}; });
    checker.Arm();
    checker.Check();
    ASSERT_TRUE(checker.breach());
    EXPECT_EQ(checker.breach()->rule, "gold never negative");
    EXPECT_EQ(checker.breach()->detail, "gold -5");
    EXPECT_EQ(game::PlayerData::Instance().cache().Serialize(), before) << "the checker changes nothing";
    const std::string text = checker.breach()->ToString();
    EXPECT_NE(text.find("seed 8, session 3: gold -5"), std::string::npos) << text;
    EXPECT_NE(text.find("the last 1 run events:\n    0:00:01 shaft-opened 1"), std::string::npos) << text;
}

// The allow-list replaces the default one.
TEST_F(RunCheckerTest, TheAllowListReplacesLineMax) {
    // SetAllowLog drops the defaults, where AllowLine adds to them. The new entry matches a longer
    // text and an Exception as well as it would an Error.
    RunChecker checker(1);
    EXPECT_TRUE(checker.Expected(LogType::Error, "Line MAX"));
    checker.SetAllowLog({"Known fault"});
    EXPECT_FALSE(checker.Expected(LogType::Error, "Line MAX"));
    EXPECT_TRUE(checker.Expected(LogType::Exception, "Known fault in Update"));
}

}  // namespace
