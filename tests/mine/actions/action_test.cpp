// The 13 action kinds of the miners' scripts, each on a running shaft at a fixed step of 1/64 s, with a miner
// of the test rig (every animation 1 s long, "hop" 0.5 s; "dig" keys "strike" at 0.25 and 0.75) that walks
// 2 units a second and works 2 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/anim/skeleton_animation.h"
#include "mine/actions/base_action.h"
#include "mine/actions/event_action.h"
#include "tests/support/mine_fixture.h"

namespace {

using engine::LogType;
using game::BaseAction;
using game::Miner;
using testing_support::MessageLog;

constexpr double kDt = 1.0 / 64;

class ActionTest : public testing_support::MineTest {
public:
    ActionTest() { OneMinerOnly(); }

    // Shaft 1 built and initialised (once).
    void Prepare() {
        if (prepared_) return;
        prepared_ = true;
        AddShafts(1);
        InitShafts();
        player().SetHighestUnlockLevel(1, false);
    }
    // Shaft 1 running (again) with the script; its first miner comes with the first frame.
    Miner* StartWith(std::vector<ScriptStep> script) {
        Prepare();
        Shaft(1)->Reborn(false);
        SetScript(1, std::move(script));
        RunShaft(1);
        Frame(1, kDt);
        auto miners = MinersOf(1);
        return miners.empty() ? nullptr : miners[0];
    }
    // A point at an offset from where the first miner starts.
    engine::Transform* Marker(engine::Vector3 offset) {
        Prepare();
        auto* go = engine::GameObject::Create("Marker", Shaft(1)->transform());
        go->transform()->SetPosition(Node(1, "Summoner/Points/Spawn0")->position() + offset);
        return go->transform();
    }
    engine::TrackEntryPtr Current(Miner* m) { return m->Animation()->state()->GetCurrent(0); }
    // Effects the effect player holds for the path.
    int Playing(std::string_view path) {
        int n = 0;
        for (const auto& e : game::EffectHelp::Instance()->effects)
            n += e.path == path;
        return n;
    }

private:
    bool prepared_ = false;
};

// ---- one table over the kinds -----------------------------------------------------------------------------

struct KindCase {
    const char* name;
    std::function<void(ActionTest&)> body;
};

class ActionKinds : public ActionTest, public testing::WithParamInterface<KindCase> {};

TEST_P(ActionKinds, BehaveAsTheirScriptsSay) {
    GetParam().body(*this);
}

// The frames (counted from the miner's first step) at which ExpChange arrives.
std::vector<int> OreFrames(ActionTest& t, int frames) {
    MessageLog log({game::MsgType::ExpChange});
    std::vector<int> at;
    for (int f = 1; f <= frames; ++f) {
        size_t before = log.seen.size();
        t.Frame(1, kDt);
        if (log.seen.size() > before) at.push_back(f);
    }
    return at;
}

const KindCase kKindCases[] = {
    {"WaitActionCostsAFrameForItsEnterAndOneForItsStep",
     [](ActionTest& t) {
         ASSERT_NE(t.StartWith({ActionTest::Event(1)}), nullptr);
         // One action that completes at once: Enter and Run every other frame.
         EXPECT_THAT(OreFrames(t, 6), testing::ElementsAre(1, 3, 5));
     }},
    {"WaitActionAddsTwoFramesToACycle",
     [](ActionTest& t) {
         ASSERT_NE(t.StartWith({ActionTest::Event(1), ActionTest::Action("WaitAction")}), nullptr);
         EXPECT_THAT(OreFrames(t, 9), testing::ElementsAre(1, 5, 9));
     }},
    {"WorkingScaledPlaysOnceStretchedOverTheWorkTime",
     [](ActionTest& t) {
         Miner* m = t.StartWith({ActionTest::Action(
             "Working", {ActionTest::Str("aniName", "dig"), ActionTest::Int("aniScale", 1)})});
         ASSERT_NE(m, nullptr);
         t.Frame(1, kDt);  // Enter (and the first step)
         auto entry = t.Current(m);
         EXPECT_EQ(entry->animationName(), "dig");
         EXPECT_FALSE(entry->loop);
         EXPECT_FLOAT_EQ(entry->timeScale, 0.5f);  // 1 s of animation over 2 s of work
         EXPECT_TRUE(t.SummonerOf(1)->Digging());
         // The step that finds 2 s passed completes it and clears the flag.
         int frames = 0;
         while (m->CurrentAction() && frames < 400) {
             t.Frame(1, kDt);
             ++frames;
         }
         EXPECT_EQ(frames, 128);
         EXPECT_FALSE(t.SummonerOf(1)->Digging());
     }},
    {"WorkingUnscaledLoops",
     [](ActionTest& t) {
         Miner* m = t.StartWith({ActionTest::Action("Working", {ActionTest::Str("aniName", "dig")})});
         ASSERT_NE(m, nullptr);
         t.Frame(1, kDt);
         EXPECT_EQ(t.Current(m)->animationName(), "dig");
         EXPECT_TRUE(t.Current(m)->loop);
         EXPECT_FLOAT_EQ(t.Current(m)->timeScale, 1.0f);
     }},
    {"WorkingAddedQueuesBehindTheCurrentAnimation",
     [](ActionTest& t) {
         Miner* m = t.StartWith(
             {ActionTest::Action("Working", {ActionTest::Str("aniName", "dig"),
                                             ActionTest::Int("aniScale", 1), ActionTest::Int("aniAdd", 1)})});
         ASSERT_NE(m, nullptr);
         t.Frame(1, kDt);
         EXPECT_EQ(t.Current(m)->animationName(), "idle");
         auto queue = m->Animation()->state()->GetQueue(0);
         ASSERT_EQ(queue.size(), 1u);
         EXPECT_EQ(queue[0]->animationName(), "dig");
         EXPECT_TRUE(queue[0]->loop);
         EXPECT_FLOAT_EQ(queue[0]->timeScale, 0.5f);
     }},
    {"MoveToTargetEndsWithinATenthInXWhateverYAndZ",
     [](ActionTest& t) {
         // Two targets: 0.05 to the side but far above and behind, and 1.5 straight ahead.
         engine::Transform* near = t.Marker({0.05f, 2, 1});
         engine::Transform* ahead = t.Marker({1.5f, 0, 0});
         auto move = [](engine::Transform* target) {
             return ActionTest::Action("MoveToTarget",
                                       {ActionTest::At("target", target), ActionTest::Str("moveAni", "walk"),
                                        ActionTest::Float("speed", 1)});
         };
         Miner* m = t.StartWith({move(near), move(ahead)});
         ASSERT_NE(m, nullptr);
         const engine::Vector3 start = m->transform()->position();
         t.Frame(1, kDt);  // Enter and the first step: already within 0.1 in x
         EXPECT_EQ(m->CurrentAction(), nullptr);
         EXPECT_GT(std::fabs(near->position().y - m->transform()->position().y), 1.5f);
         EXPECT_EQ(t.Current(m)->animationName(), "walk");
         EXPECT_TRUE(t.Current(m)->loop);
         t.Frame(1, kDt);  // the second walk's Enter
         int frames = 0;
         while (m->CurIndex() == 1 && m->CurrentAction() && frames < 400) {
             t.Frame(1, kDt);
             ++frames;
         }
         const float dx = ahead->position().x - m->transform()->position().x;
         EXPECT_LT(std::fabs(dx), 0.1f);
         EXPECT_GT(dx, 0.0f);  // it stops short of the target
         EXPECT_GT(m->transform()->position().x, start.x + 1.3f);
     }},
    {"JumpWithoutRangeLandsWhereItStartedAtItsFirstLoop",
     [](ActionTest& t) {
         Miner* m = t.StartWith(
             {ActionTest::Action("Jump", {ActionTest::Float("speedControl", 1),
                                          ActionTest::Str("aniName", "hop"), ActionTest::Float("range", 0)}),
              ActionTest::Action("WaitAction")});
         ASSERT_NE(m, nullptr);
         const engine::Vector3 start = m->transform()->position();
         t.Frame(1, kDt);  // Enter
         auto entry = t.Current(m);
         EXPECT_EQ(entry->animationName(), "hop");
         EXPECT_TRUE(entry->loop);
         EXPECT_FLOAT_EQ(entry->timeScale, 2.0f);  // the miner's speed
         // 0.5 s of animation at twice the speed: complete after 0.25 s.
         int frames = 0;
         while (m->CurIndex() == 0 && frames < 100) {
             t.Frame(1, kDt);
             ++frames;
         }
         EXPECT_EQ(frames, 16);  // 16 steps of animation (the first in the Enter frame), then the next Enter
         EXPECT_EQ(m->transform()->position(), start);
         const engine::Quaternion q = m->transform()->rotation();
         for (float c : {q.x, q.y, q.z, q.w})
             EXPECT_TRUE(std::isfinite(c));
         EXPECT_EQ(entry->completeHandlerCount(), 0u);
     }},
    {"DiggingPlaysItsEffectOnEveryStrikeWhileVisible",
     [](ActionTest& t) {
         t.Prepare();
         Miner* m =
             t.StartWith({ActionTest::Action(
                              "Digging", {ActionTest::Str("aniName", "dig"), ActionTest::Int("aniScale", 1),
                                          ActionTest::At("effectPos", t.Node(1, "Summoner/Points/OreFace")),
                                          ActionTest::Str("effectName", "Effect/TestSpark")}),
                          ActionTest::Action("WaitAction")});
         ASSERT_NE(m, nullptr);
         t.Frame(1, kDt);
         auto entry = t.Current(m);
         EXPECT_EQ(entry->eventHandlerCount(), 1u);
         while (m->CurIndex() == 0)
             t.Frame(1, kDt);
         EXPECT_EQ(t.Playing("Effect/TestSpark"), 2);  // strikes at 0.5 s and 1.5 s of the 2 s of work
         EXPECT_EQ(entry->eventHandlerCount(), 0u);    // off with the completion
         // Off screen the next round's strikes show nothing (the effects of life 3 s started since then).
         t.SetOnScreen(1, false);
         const float since = engine::Time::time();
         t.FrameSeconds(2.5, kDt);
         EXPECT_GE(m->Actions()[0]->completions(), 2u);
         int later = 0;
         for (const auto& e : game::EffectHelp::Instance()->effects)
             later += e.recycleTime > since + 3;
         EXPECT_EQ(later, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ActionKinds, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the queue --------------------------------------------------------------------------------------------

TEST_F(ActionTest, AQueueingMinerWaitsBehindTheOneInFrontAndWhileAnyoneWorks) {
    AddShafts(1);
    InitShafts();
    game::BaseSummoner* s = SummonerOf(1);
    engine::Transform* target = Node(1, "Summoner/Points/OreFace");
    SetScript(
        1, {Action("QueueMoveToTarget", {Float("aniControl", 1), At("target", target), Str("moveAni", "walk"),
                                         Float("interval", 1), Str("idleAni", "idle")})});
    const game::MinerData data = help().GetSummonerMinerData(1, 1);
    engine::Transform* cart = Node(1, "Summoner/Points/Cart");
    Miner* back = s->AddMiner(data, cart);
    Miner* front = s->AddMiner(data, cart);
    Miner* far = s->AddMiner(data, cart);
    ASSERT_TRUE(back && front && far);
    const float x0 = back->transform()->position().x;
    front->transform()->SetPosition(back->transform()->position() + engine::Vector3{0.5f, 0, 0});
    far->transform()->SetPosition(back->transform()->position() + engine::Vector3{2.0f, 0, 0});
    // The two in front stand still in the queue.
    game::MinerData still = data;
    still.speed = 0;
    front->UpdateData(still);
    far->UpdateData(still);
    auto frame = [&](int n = 1) {
        for (int i = 0; i < n; ++i) {
            s->Running();
            Step(1, kDt);
        }
    };
    frame(10);
    EXPECT_FLOAT_EQ(back->transform()->position().x, x0);
    EXPECT_EQ(back->Animation()->CurrentAnimationName(), "idle");

    // The one in front leaves the queue: walk up to within 1 of the next.
    front->Dead();
    frame(100);
    const float x = back->transform()->position().x;
    EXPECT_GT(x, x0 + 1.0f);
    EXPECT_LT(x, x0 + 1.0f + 2.0f / 64 + 1e-4f);
    EXPECT_EQ(back->Animation()->CurrentAnimationName(), "idle");

    // While someone works the whole queue waits; then it walks on (the one at 2.0 has left too).
    s->SetDigging(true);
    far->Dead();
    frame(10);
    EXPECT_FLOAT_EQ(back->transform()->position().x, x);
    s->SetDigging(false);
    frame(2);
    EXPECT_GT(back->transform()->position().x, x);
    EXPECT_EQ(back->Animation()->CurrentAnimationName(), "walk");
    EXPECT_FLOAT_EQ(back->Animation()->state()->GetCurrent(0)->timeScale, 2.0f);  // speed / aniControl
}

// ---- events -----------------------------------------------------------------------------------------------

TEST_F(ActionTest, EveryEventTypeReachesTheSummoner) {
    struct Case {
        int type;
        std::function<void(ActionTest&, Miner*, MessageLog&)> check;
    };
    const Case cases[] = {
        {1,
         [](ActionTest& t, Miner*, MessageLog& log) {
             EXPECT_EQ(t.player().GetPlayerExp(), 10);  // shaft 1: 1 x 10
             EXPECT_EQ(log.Count(game::MsgType::ExpChange), 1);
         }},
        {2,
         [](ActionTest& t, Miner*, MessageLog& log) {
             EXPECT_DOUBLE_EQ(t.player().GetGold2(), 1000 + 10);
             EXPECT_EQ(log.Count(game::MsgType::GoldChange), 1);
             const auto& fx = game::EffectHelp::Instance()->effects.back();
             EXPECT_EQ(fx.path, "Prefabs/machine/P_Effect_LineGlod_01");
             EXPECT_EQ(fx.pos, t.Node(1, "Summoner/Points/GoldPos")->position());
         }},
        {3,
         [](ActionTest&, Miner* m, MessageLog& log) {
             EXPECT_EQ(log.Count(game::MsgType::GoldChange), 1);
             EXPECT_EQ(game::EffectHelp::Instance()->effects.back().pos, m->HUD()->position());
         }},
        {4,
         [](ActionTest& t, Miner*, MessageLog&) {
             // A common summoner has no figure to react.
             EXPECT_EQ(t.log().Count(LogType::Error, "MidasTouch"), 1);
         }},
        {6,
         [](ActionTest&, Miner* m, MessageLog&) {
             const auto& fx = game::EffectHelp::Instance()->effects.back();
             EXPECT_EQ(fx.path, "Prefabs/UiPanel/BubblePanel");
             EXPECT_EQ(fx.effect->parent(), m->transform());
         }},
        {0,
         [](ActionTest& t, Miner* m, MessageLog& log) {
             EXPECT_TRUE(log.seen.empty());
             EXPECT_EQ(m->CurrentAction(), nullptr);  // nothing fired, still complete
             (void)t;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetGold(1000);
        player().AddPlayerExp(0, true);
        Miner* m = StartWith({Event(c.type)});
        ASSERT_NE(m, nullptr);
        MessageLog log({game::MsgType::ExpChange, game::MsgType::GoldChange});
        Frame(1, kDt);  // Enter and the event
        c.check(*this, m, log);
    }
}

TEST_F(ActionTest, KillMinerEndsTheMinerInsideItsOwnStepAndTheSpawnRuleReplacesIt) {
    for (auto& level : tables.levels)
        level.cd = 2;
    Miner* m = StartWith({Action("PlayAnimation", {Str("aniName", "cheer")}), Event(5)});
    ASSERT_NE(m, nullptr);
    const float spawned = engine::Time::time();
    // The cheer (0.5 s) plays through, then the event kills the miner during its step.
    while (!m->IsDie())
        Frame(1, kDt);
    EXPECT_TRUE(m->Actions().empty());  // cleared once its step was over
    EXPECT_EQ(m->CurrentAction(), nullptr);
    EXPECT_EQ(m->Animation()->state()->GetCurrent(0)->completeHandlerCount(), 0u);
    Frame(1, kDt);  // dropped and recycled
    EXPECT_TRUE(MinersOf(1).empty());
    EXPECT_FALSE(m->gameObject()->activeSelf());
    // A new one comes on the first frame at which 2 s have passed since the last spawn.
    while (MinersOf(1).empty() && engine::Time::time() < 10)
        Frame(1, kDt);
    EXPECT_GT(engine::Time::time(), spawned + 2);
    EXPECT_LE(engine::Time::time(), spawned + 2 + 2 * kDt);
    ASSERT_EQ(MinersOf(1).size(), 1u);
    EXPECT_EQ(log().Count(LogType::Exception), 0);
}

// ---- authoring errors -------------------------------------------------------------------------------------

TEST_F(ActionTest, AnUnknownNameOrAMissingParameterBuildsNoMinerAndStopsSpawningUntilTheNextBegin) {
    struct Case {
        std::vector<ScriptStep> script;
        const char* message;
    };
    const Case cases[] = {
        {{Action("WaitAction"), Action("Foo")}, "Foo 不存在！"},
        {{Action("MoveToTarget", {Str("moveAni", "walk"), Float("speed", 1)})},
         "step 0 (MoveToTarget) has no parameter \"target\""},
        {{Action("WaitAction"), Action("PlayAnimation")},
         "step 1 (PlayAnimation) has no parameter \"aniName\""},
    };
    for (auto& level : tables.levels)
        level.cd = 0.1f;
    AddShafts(1);
    InitShafts();
    player().SetHighestUnlockLevel(1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        log().Clear();
        SetScript(1, c.script);
        RunShaft(1);
        FrameSeconds(1, kDt);  // ten spawn intervals
        EXPECT_TRUE(MinersOf(1).empty());
        EXPECT_TRUE(SummonerOf(1)->ScriptBroken());
        EXPECT_EQ(log().Count(LogType::Error, c.message), 1);  // once, not every interval
        // The builder got its object back.
        auto* pool = game::ResourcesBuilder::Instance()->FindPool("Prefabs/Test/MineMiner");
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->UsedCount(), 0u);
        Shaft(1)->Reborn(false);
    }
}

// ---- ownership --------------------------------------------------------------------------------------------

TEST_F(ActionTest, EveryMinerOwnsItsActions) {
    for (auto& level : tables.levels) {
        level.maxNum = 2;
        level.cd = 0.05f;
    }
    StartWith({Action("PlayAnimation", {Str("aniName", "cheer")}), Event(1)});
    FrameSeconds(0.2, kDt);
    auto miners = MinersOf(1);
    ASSERT_EQ(miners.size(), 2u);
    std::set<const BaseAction*> seen;
    for (Miner* m : miners) {
        ASSERT_EQ(m->Actions().size(), 2u);
        for (const auto& a : m->Actions()) {
            EXPECT_TRUE(seen.insert(a.get()).second);
            EXPECT_EQ(a->owner(), m);
        }
    }
}

}  // namespace
