// Summoners: spawning, turbo rescaling, deliveries, the two figures and clearing.
#include "mine/base_summoner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/skeleton_animation.h"
#include "foundation/utility/number_convert.h"
#include "mine/bbq_summoner.h"
#include "mine/common_summoner.h"
#include "mine/midas_touch_summoner.h"
#include "tests/support/mine_fixture.h"

namespace {

using game::Miner;
using testing_support::MessageLog;

constexpr double kDt = 1.0 / 64;

class SummonerTest : public testing_support::MineTest {
protected:
    // Shaft 1 made with the script, then running.
    game::BaseSummoner* Start(std::vector<ScriptStep> script, int id = 1) {
        AddShafts(id);
        InitShafts();
        SetScript(id, std::move(script));
        player().SetHighestUnlockLevel(id, false);
        RunShaft(id);
        return SummonerOf(id);
    }
    int Effects(std::string_view path) {
        int n = 0;
        for (const auto& e : game::EffectHelp::Instance()->effects)
            n += e.path == path;
        return n;
    }
};

TEST_F(SummonerTest, MinersComeOnTheFirstFrameThenOneAnIntervalNeverPastTheMaximum) {
    // Each level: maxNum 3, cd 2 (the fixture's rows).
    game::BaseSummoner* s = Start({Action("WaitAction")});
    std::vector<float> spawnedAt;
    while (spawnedAt.size() < 3 && engine::Time::time() < 10) {
        const size_t before = s->Miners().size();
        Frame(1, kDt);
        if (s->Miners().size() > before) spawnedAt.push_back(engine::Time::time());
    }
    ASSERT_EQ(spawnedAt.size(), 3u);
    EXPECT_FLOAT_EQ(spawnedAt[0], static_cast<float>(kDt));  // the first running frame
    // The first frame whose clock is past the last spawn + 2.
    EXPECT_FLOAT_EQ(spawnedAt[1], spawnedAt[0] + 2 + static_cast<float>(kDt));
    EXPECT_FLOAT_EQ(spawnedAt[2], spawnedAt[1] + 2 + static_cast<float>(kDt));

    // One dies half a second after the last spawn: it goes on the next frame, and its replacement comes on
    // the first frame past 2 s after the last spawn.
    while (engine::Time::time() < spawnedAt[2] + 0.5f)
        Frame(1, kDt);
    s->Miners()[1]->Dead();
    Frame(1, kDt);
    EXPECT_EQ(s->Miners().size(), 2u);
    while (s->Miners().size() < 3)
        Frame(1, kDt);
    EXPECT_FLOAT_EQ(engine::Time::time(), spawnedAt[2] + 2 + static_cast<float>(kDt));
    for (int i = 0; i < 64 * 6; ++i) {
        Frame(1, kDt);
        ASSERT_EQ(s->Miners().size(), 3u);
    }
}

TEST_F(SummonerTest, SpawnPointsAndSkinsFollowTheCountAtEachSpawn) {
    for (auto& level : tables.levels) {
        level.maxNum = 4;
        level.cd = 0.05f;
    }
    AddShafts(1);
    auto* common = dynamic_cast<game::CommonSummoner*>(SummonerOf(1));
    ASSERT_NE(common, nullptr);
    ASSERT_EQ(common->bornPos.size(), 3u);
    common->skins = {"Prefabs/Test/MinerSkinA", "Prefabs/Test/MinerSkinB"};
    Start({Action("WaitAction")});
    FrameSeconds(0.5, kDt);
    auto miners = MinersOf(1);
    ASSERT_EQ(miners.size(), 4u);
    const int points[] = {0, 1, 2, 0};
    const char* skins[] = {"Prefabs/Test/MinerSkinA", "Prefabs/Test/MinerSkinB", "Prefabs/Test/MinerSkinA",
                           "Prefabs/Test/MinerSkinB"};
    for (size_t k = 0; k < miners.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(miners[k]->transform()->parent(), common->bornPos[points[k]].get());
        EXPECT_TRUE(
            game::ResourcesBuilder::Instance()->FindPool(skins[k])->IsHandedOut(miners[k]->gameObject()));
        EXPECT_EQ(miners[k]->gameObject()->name(), std::to_string(k + 1));
    }
}

TEST_F(SummonerTest, TheTurboRescalesOnItsEdgesOnly) {
    for (auto& level : tables.levels)
        level.cd = 0.5f;
    game::BaseSummoner* s = Start({Action("WaitAction")});
    Frame(1, kDt);
    Frame(40, kDt);  // two miners
    ASSERT_EQ(s->Miners().size(), 2u);
    auto expectScaled = [&](Miner* m, float turbo) {
        EXPECT_FLOAT_EQ(m->Data().speed, 2 * (1 + turbo));
        EXPECT_FLOAT_EQ(m->Data().workSpeed, 2 / (1 + turbo));
    };
    game::Battlefield::Turbo = 0.5f;
    Frame(1, kDt);
    for (Miner* m : MinersOf(1))
        expectScaled(m, 0.5f);
    EXPECT_FLOAT_EQ(s->TurboFlag(), 0.5f);
    // Above the edge a change rescales nobody; the next miner takes the new value.
    game::Battlefield::Turbo = 0.8f;
    FrameSeconds(0.5, kDt);
    auto miners = MinersOf(1);
    ASSERT_EQ(miners.size(), 3u);
    expectScaled(miners[0], 0.5f);
    expectScaled(miners[1], 0.5f);
    expectScaled(miners[2], 0.8f);
    // Back to 0: every miner takes the table values again.
    game::Battlefield::Turbo = 0;
    Frame(1, kDt);
    for (Miner* m : MinersOf(1))
        expectScaled(m, 0);
    EXPECT_FLOAT_EQ(s->TurboFlag(), 0.0f);
}

// The castle's mine turbo buffs (type 5) drive the edges: one of 0.5 for 2 s and one of 0.8 for 4 s. The
// first to end sets the turbo to 0, so every miner is rescaled back, and the second, still living, raises it
// again at its next update.
TEST_F(SummonerTest, RealTurboBuffsOnTheCastleDriveTheEdges) {
    tables.buffs = {{5, 0.5f, 2}, {5, 0.8f, 4}};
    game::Battlefield* castle = MakeCastle();
    game::BaseSummoner* s = Start({Action("WaitAction")});
    Frame(1, kDt);
    ASSERT_EQ(s->Miners().size(), 1u);
    Miner* m = MinersOf(1)[0];
    ASSERT_TRUE(castle->BuffControl()->AddBuff(1, castle, nullptr, {}));
    Frame(2, kDt);
    EXPECT_FLOAT_EQ(game::Battlefield::Turbo, 0.5f);
    EXPECT_FLOAT_EQ(m->Data().speed, 3);
    ASSERT_TRUE(castle->BuffControl()->AddBuff(2, castle, nullptr, {}));
    Frame(2, kDt);
    EXPECT_FLOAT_EQ(game::Battlefield::Turbo, 0.8f);  // the later update wins; no rescale above the edge
    EXPECT_FLOAT_EQ(m->Data().speed, 3);
    // The first ends: 0, and in the same frame's summoner step the miners are back to the table values.
    while (castle->BuffControl()->CheckHasSuchBuff(1))
        Frame(1, kDt);
    EXPECT_FLOAT_EQ(game::Battlefield::Turbo, 0.0f);
    EXPECT_FLOAT_EQ(m->Data().speed, 2);
    EXPECT_FLOAT_EQ(s->TurboFlag(), 0.0f);
    // The second still lives: its next update sets 0.8, a new rising edge.
    Frame(1, kDt);
    EXPECT_FLOAT_EQ(game::Battlefield::Turbo, 0.8f);
    EXPECT_FLOAT_EQ(m->Data().speed, 2 * 1.8f);
    while (castle->BuffControl()->CheckHasSuchBuff(2))
        Frame(1, kDt);
    Frame(1, kDt);
    EXPECT_FLOAT_EQ(game::Battlefield::Turbo, 0.0f);
    EXPECT_FLOAT_EQ(m->Data().speed, 2);
    EXPECT_FLOAT_EQ(s->TurboFlag(), 0.0f);
}

TEST_F(SummonerTest, TheTurboEffectStandsAtItsNodeWhileOnScreen) {
    game::BaseSummoner* s = Start({Action("WaitAction")});
    Frame(1, kDt);
    EXPECT_EQ(s->TurboEffect(), nullptr);
    game::Battlefield::Turbo = 0.5f;
    Frame(1, kDt);
    ASSERT_NE(s->TurboEffect(), nullptr);
    EXPECT_EQ(s->TurboEffect()->transform()->parent(), s->turbo.get());
    EXPECT_EQ(s->TurboEffect()->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_TRUE(s->TurboEffect()->activeSelf());
    engine::GameObject* fx = s->TurboEffect();
    SetOnScreen(1, false);
    Frame(1, kDt);
    EXPECT_EQ(s->TurboEffect(), nullptr);
    EXPECT_FALSE(fx->activeSelf());  // back in its pool
}

TEST_F(SummonerTest, ADeliveryPaysTheBonusesAndADiamondStepOnScreenOrNot) {
    struct Case {
        bool onScreen;
        float goldTurbo, doubleGold;
        double paid;
    } cases[] = {{true, 0.25f, 1, 23},
                 {false, 0.25f, 1, 23},
                 {true, 0, 0, 10},
                 // 1.1 summed in single precision lies above 1.1: ceil(11.0000002) = 12.
                 {true, 0.1f, 0, 12}};
    tables.shafts[0].addDiamod = 0.25f;
    game::BaseSummoner* s = Start({Action("WaitAction")});
    Frame(1, kDt);
    Miner* m = MinersOf(1).at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onScreen << " " << c.goldTurbo << " " << c.doubleGold);
        SetOnScreen(1, c.onScreen);
        Frame(1, kDt);  // the summoner sees the screen
        game::MagicProperty::GoldTurbo = c.goldTurbo;
        game::Battlefield::DoudleGold = c.doubleGold;
        SetGold(0);
        const float pool = player().GetDiamodLevel(1);
        const int effects = Effects("Prefabs/machine/P_Effect_LineGlod_01");
        MessageLog log({game::MsgType::GoldChange});
        s->AddGold(m);
        EXPECT_DOUBLE_EQ(player().GetGold2(), c.paid);
        EXPECT_EQ(log.seen.size(), 1u);
        EXPECT_FLOAT_EQ(player().GetDiamodLevel(1), pool + 0.25f);
        EXPECT_EQ(Effects("Prefabs/machine/P_Effect_LineGlod_01") - effects, c.onScreen ? 1 : 0);
        if (c.onScreen) {
            engine::Transform* fx = game::EffectHelp::Instance()->effects.back().effect.get();
            auto* text = fx->Find("Canvas/Text")->gameObject()->GetComponent<engine::Text>();
            EXPECT_EQ(text->text, game::NumberConvert::ConvertNumberToUnit(c.paid));
        }
    }
}

TEST_F(SummonerTest, AnOrePaysTenExperienceForEachShaftDown) {
    AddShafts(2);
    game::BaseSummoner* s = Start({Action("WaitAction")}, 2);
    MessageLog log({game::MsgType::ExpChange});
    s->OnAddOre(nullptr);
    EXPECT_EQ(player().GetPlayerExp(), 20);
    EXPECT_EQ(log.seen, std::vector<std::string>{"ExpChange"});
}

TEST_F(SummonerTest, TheGrillFiguresFireEveryIntervalAfterItsIdleWithOneHandler) {
    tables.shafts[0].res = "Prefabs/machine/ProduceLine_04";
    AddShafts(1);
    auto* bbq = dynamic_cast<game::BBQSummoner*>(SummonerOf(1));
    ASSERT_NE(bbq, nullptr);
    Start({Action("WaitAction")});
    Frame(1, kDt);  // the countdown starts at 0: the first frame fires
    EXPECT_TRUE(bbq->Fire());
    engine::TrackEntryPtr idle = bbq->ani->state()->GetCurrent(0);
    EXPECT_EQ(idle->animationName(), "idle");
    EXPECT_FALSE(idle->loop);
    EXPECT_EQ(idle->completeHandlerCount(), 1u);
    EXPECT_EQ(Effects(bbq->effectPath), 1);
    engine::Transform* fx = game::EffectHelp::Instance()->effects.back().effect.get();
    EXPECT_EQ(fx->parent(), bbq->effectNode.get());
    // The grill's "idle" lasts 1.2 s; then the interval (0.5 s), then the next fire.
    const float fired = engine::Time::time();
    while (bbq->Fire())
        Frame(1, kDt);
    EXPECT_NEAR(engine::Time::time() - fired, 1.2, 2 * kDt);
    EXPECT_EQ(idle->completeHandlerCount(), 0u);
    const float freed = engine::Time::time();
    while (!bbq->Fire())
        Frame(1, kDt);
    EXPECT_NEAR(engine::Time::time() - freed, 0.5, 2 * kDt);
    EXPECT_EQ(bbq->ani->state()->GetCurrent(0)->completeHandlerCount(), 1u);
    // Off screen the figure rests.
    SetOnScreen(1, false);
    while (bbq->Fire())
        Frame(1, kDt);
    FrameSeconds(3, kDt);
    EXPECT_FALSE(bbq->Fire());
}

TEST_F(SummonerTest, TheMidasFigureLastsALittleLongerThanTheWorkWithOneHandler) {
    tables.shafts[0].res = "Prefabs/machine/ProduceLine_08";
    AddShafts(1);
    auto* midas = dynamic_cast<game::MidasTouchSummoner*>(SummonerOf(1));
    ASSERT_NE(midas, nullptr);
    Start({Action("WaitAction")});
    Frame(1, kDt);
    midas->PlayAnimation(2);
    engine::TrackEntryPtr attack = midas->ani->state()->GetCurrent(0);
    EXPECT_EQ(attack->animationName(), "attack");
    EXPECT_FLOAT_EQ(attack->timeScale, 1.0f / (2 * 1.1f));  // the figure's 1 s over 2.2 s
    EXPECT_EQ(attack->completeHandlerCount(), 1u);
    midas->PlayAnimation(2);  // again: a new entry, and the old one's handler is gone
    EXPECT_EQ(attack->completeHandlerCount(), 0u);
    attack = midas->ani->state()->GetCurrent(0);
    EXPECT_EQ(attack->completeHandlerCount(), 1u);
    EXPECT_EQ(Effects(midas->effectPath), 2);
    EXPECT_FLOAT_EQ(game::EffectHelp::Instance()->effects.back().recycleTime - engine::Time::time(), 1.0f);
    FrameSeconds(2.2 + 2 * kDt, kDt);
    EXPECT_EQ(midas->ani->CurrentAnimationName(), "idle");
    EXPECT_TRUE(midas->ani->state()->GetCurrent(0)->loop);
    // Off screen there is no reaction.
    SetOnScreen(1, false);
    Frame(1, kDt);
    midas->PlayAnimation(2);
    EXPECT_EQ(midas->ani->CurrentAnimationName(), "idle");
}

TEST_F(SummonerTest, ClearHandsEverythingBackAndHidesTheShownGroup) {
    for (auto& level : tables.levels)
        level.cd = 0.05f;
    game::BaseSummoner* s = Start({Action("PlayAnimation", {Str("aniName", "cheer")})});
    game::Battlefield::Turbo = 0.5f;
    FrameSeconds(0.3, kDt);
    ASSERT_EQ(s->Miners().size(), 3u);
    ASSERT_NE(s->TurboEffect(), nullptr);
    for (const auto& go : s->hideGroup)
        EXPECT_TRUE(go->activeSelf());
    std::vector<engine::TrackEntryPtr> entries;
    for (Miner* m : MinersOf(1))
        entries.push_back(m->Animation()->state()->GetCurrent(0));
    engine::GameObject* fx = s->TurboEffect();

    s->Clear();
    EXPECT_TRUE(s->Miners().empty());
    EXPECT_EQ(s->TurboEffect(), nullptr);
    EXPECT_FALSE(fx->activeSelf());
    auto* pool = game::ResourcesBuilder::Instance()->FindPool("Prefabs/Test/MineMiner");
    EXPECT_EQ(pool->UsedCount(), 0u);
    EXPECT_EQ(pool->FreeCount(), 3u);
    for (const auto& e : entries)
        EXPECT_EQ(e->completeHandlerCount(), 0u);
    for (const auto& go : s->hideGroup)
        EXPECT_FALSE(go->activeSelf());
}

TEST_F(SummonerTest, TheTwoCallerLessHelpersDrawATurboTimeAndSwapTheModel) {
    game::BaseSummoner* s = Start({});
    Frame(1, kDt);
    const float now = engine::Time::time();
    for (int i = 0; i < 20; ++i) {
        const float next = s->RandomNextTurboTime();
        EXPECT_GE(next - now, 60.0f);
        EXPECT_LT(next - now, 120.0f);
        EXPECT_EQ(next - now, std::floor(next - now + 1e-3f));
    }
    // The level's summoner object is not authored: nothing is replaced, the builder reports it.
    engine::Transform* first = s->transform()->GetChild(0);
    s->ReplaceSummonerModel();
    EXPECT_EQ(s->transform()->GetChild(0), first);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "Prefabs/Test/Summoner"));
}

}  // namespace
