// Miners: the step through the script, talk bubbles, and reuse from the pool.
#include "mine/miner.h"

#include <gtest/gtest.h>

#include "engine/anim/skeleton_animation.h"
#include "tests/support/mine_fixture.h"

namespace {

using game::Miner;
using testing_support::MessageLog;

constexpr double kDt = 1.0 / 64;

class MinerTest : public testing_support::MineTest {
protected:
    MinerTest() { OneMinerOnly(); }
    Miner* StartWith(std::vector<ScriptStep> script) {
        AddShafts(1);
        InitShafts();
        SetScript(1, std::move(script));
        player().SetHighestUnlockLevel(1, false);
        RunShaft(1);
        Frame(1, kDt);
        auto miners = MinersOf(1);
        return miners.empty() ? nullptr : miners[0];
    }
    int Bubbles() {
        int n = 0;
        for (const auto& e : game::EffectHelp::Instance()->effects)
            n += e.path == game::BaseSummoner::kBubble;
        return n;
    }
};

TEST_F(MinerTest, AOneActionScriptAlternatesEnterAndRun) {
    Miner* m = StartWith({Action("WaitAction")});
    ASSERT_NE(m, nullptr);
    // Action 0's Enter and first step share the first frame; from then on a frame of Enter, a frame of step.
    std::vector<bool> current;
    for (int i = 0; i < 6; ++i) {
        Frame(1, kDt);
        current.push_back(m->CurrentAction() != nullptr);
    }
    EXPECT_EQ(current, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(m->Actions()[0]->completions(), 3u);
}

TEST_F(MinerTest, AnEmptyScriptStandsStillAndNeverTalks) {
    Miner* m = StartWith({});
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Actions().empty());
    const engine::Vector3 at = m->transform()->position();
    m->SetRepeatTime(2.9f);
    FrameSeconds(10, kDt);
    EXPECT_EQ(m->transform()->position(), at);
    EXPECT_FLOAT_EQ(m->RepeatTime(), 2.9f);  // the talk clock does not run without actions
    EXPECT_EQ(Bubbles(), 0);
    EXPECT_EQ(m->CurrentAction(), nullptr);
}

TEST_F(MinerTest, ATalkCheckPastThreeSecondsSpeaksOnDrawsOf96AndAbove) {
    Miner* m = StartWith({Action("WaitAction")});
    ASSERT_NE(m, nullptr);
    Frame(1, kDt);
    struct Case {
        int draw;
        int bubbles;
    } cases[] = {{95, 0}, {96, 1}, {99, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        const int before = Bubbles();
        m->SetRepeatTime(3.0f);  // one frame more passes 3 s
        FindSeed([&] { return engine::Random::Range(0, 100) == c.draw; });
        Frame(1, kDt);
        EXPECT_EQ(Bubbles() - before, c.bubbles);
        EXPECT_FLOAT_EQ(m->RepeatTime(), 0.0f);
    }
    // At 3 s exactly the check waits.
    m->SetRepeatTime(3.0f - static_cast<float>(kDt));
    Frame(1, kDt);
    EXPECT_FLOAT_EQ(m->RepeatTime(), 3.0f);
}

TEST_F(MinerTest, AReusedMinerGetsFreshActionsAndNoOldHandlerFires) {
    Miner* m = StartWith({Action("PlayAnimation", {Str("aniName", "cheer")}), Event(1)});
    ASSERT_NE(m, nullptr);
    Frame(1, kDt);  // the cheer starts with its completion handler
    engine::TrackEntryPtr old = m->Animation()->state()->GetCurrent(0);
    ASSERT_EQ(old->animationName(), "cheer");
    EXPECT_EQ(old->completeHandlerCount(), 1u);

    Shaft(1)->Reborn(false);  // cleared: the miner goes back to its pool
    EXPECT_EQ(old->completeHandlerCount(), 0u);
    EXPECT_FALSE(m->gameObject()->activeSelf());
    EXPECT_TRUE(m->Actions().empty());

    MessageLog ore({game::MsgType::ExpChange});
    RunShaft(1);
    Frame(1, kDt);
    ASSERT_EQ(MinersOf(1).size(), 1u);
    EXPECT_EQ(MinersOf(1)[0], m);  // the same object, again from the pool
    EXPECT_EQ(m->CurIndex(), -1);
    EXPECT_EQ(m->Animation()->state()->GetCurrent(0)->animationName(), "idle");  // it starts over
    ASSERT_EQ(m->Actions().size(), 2u);
    EXPECT_EQ(m->Actions()[0]->completions(), 0u);
    // Its own cheer (0.5 s) ends the new action once, and the ore follows.
    FrameSeconds(0.5 + 3 * kDt, kDt);
    EXPECT_EQ(ore.seen.size(), 1u);
    EXPECT_EQ(m->Actions()[0]->completions(), 1u);
}

TEST_F(MinerTest, TheCallbackFormOfDeadPlaysDieAndReportsOnce) {
    Miner* m = StartWith({Action("WaitAction")});
    ASSERT_NE(m, nullptr);
    int calls = 0;
    Miner* reported = nullptr;
    m->Dead([&](Miner* who) {
        ++calls;
        reported = who;
    });
    EXPECT_TRUE(m->IsDie());
    EXPECT_TRUE(m->Actions().empty());
    EXPECT_EQ(m->Animation()->CurrentAnimationName(), "die");
    m->Animation()->Update(1.0f);  // the test rig's "die" lasts 1 s
    m->Animation()->Update(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, m);
}

}  // namespace
