// The castle: hit points in the save, the 60 % offer, upgrades, the fall and the ruin, the set-up the run
// calls, and what a castle without a standing model answers.
#include "world/battle/battlefield.h"

#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "engine/time/random.h"
#include "foundation/messaging/timer.h"
#include "tests/support/battle_fixture.h"
#include "world/buffs/buff_control.h"

namespace {

using engine::Vector3;
using game::Battlefield;
using game::MsgType;
using game::PlayerData;

// Tests here write the save, build a castle from it and then drive it by direct calls, by messages
// or by letting time pass. They compare the castle's own fields, the saved values and the recorded
// messages, since a change has to show consistently in all three.
class BattlefieldTest : public testing_support::BattleTest {
protected:
    BattlefieldTest() { Listen({MsgType::HpChange, MsgType::BuffEvent, MsgType::BattlefieldDead}); }

    // A castle set up from a save with these hit points (and level, player state).
    Battlefield* Castle(int hp, int level = 1, int state = 0) {
        // The save must be written before Init, which takes its values from there. What the set-up
        // itself sends is then dropped, so that a test can expect exactly one message from its own
        // action.
        PlayerData::Instance().SetBattlefieldHP(hp);
        PlayerData::Instance().SetBattlefieldLevel(level);
        PlayerData::Instance().SetPlayerState(state);
        Battlefield* castle = BuildCastle();
        castle->Init();
        sent.clear();
        return castle;
    }
    // The model shown: its first child is named after its tier.
    static std::string ModelName(const Battlefield* castle) {
        // A ruin counts as a model too, so after a fall this gives the ruin's name; it is empty
        // when nothing could be built.
        return castle->Root() ? castle->Root()->GetChild(0)->name() : "";
    }
    // The arguments of the last send of the type.
    const game::MsgArgs& Last(MsgType type) const {
        // Walks backwards so that the latest send wins. The result refers into sent, so it must
        // not be kept across a clear.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->type == type) return it->args;
        }
        throw std::runtime_error("nothing of that type was sent");
    }
    int SavedHp() const { return PlayerData::Instance().GetBattlefieldHP(); }
};

// At level 1 the maximum is 1000, so the line lies at 600. A hit offers the buff when it starts
// above 600 and ends at or below it: 601 to 600 counts, 600 to 599 does not, and 590 to 500 began
// below. A blow from 1000 straight to 0 still makes one offer.
TEST_F(BattlefieldTest, OnlyADownwardCrossingOfSixtyPercentOffersTheBuff) {
    struct Case {
        int from, damage;
        int offers;
    } cases[] = {{650, 60, 1}, {590, 90, 0}, {700, 50, 0}, {601, 1, 1}, {600, 1, 0}, {1000, 1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " hit for " << c.damage);
        Battlefield* castle = Castle(c.from);
        castle->OnInjured(c.damage);
        EXPECT_EQ(castle->HP(), c.from - c.damage);
        EXPECT_EQ(SavedHp(), c.from - c.damage);
        EXPECT_EQ(SentCount(MsgType::BuffEvent), c.offers);
        ASSERT_EQ(SentCount(MsgType::HpChange), 1);
        EXPECT_EQ(Last(MsgType::HpChange)[0].AsInt(), c.from - c.damage);
        EXPECT_EQ(Last(MsgType::HpChange)[1].AsInt(), 1000);
        if (c.offers) {
            EXPECT_EQ(Last(MsgType::BuffEvent)[0].AsInt(), 1);
        }
        // The frame lets the destruction take effect before the next case builds its castle, so
        // two castles do not answer at once.
        engine::Object::Destroy(castle->gameObject());
        Frames(1);
    }
}

TEST_F(BattlefieldTest, AHitThatChangesNothingSendsAndSavesNothing) {
    Battlefield* castle = Castle(500);
    // The save is made to differ from the castle's 500, so a needless write would show up as 500
    // in place of 123.
    PlayerData::Instance().SetBattlefieldHP(123);  // what a save would overwrite
    castle->OnInjured(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(SavedHp(), 123);
    EXPECT_FALSE(castle->shakeEffect->activeSelf());
    // 500 less 2000 is held at 0. The fallen castle then ignores the hit of 10, which the planted
    // 77 proves in the same way.
    castle->OnInjured(2000);
    ASSERT_EQ(castle->HP(), 0);
    sent.clear();
    PlayerData::Instance().SetBattlefieldHP(77);
    castle->OnInjured(10);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(SavedHp(), 77);
}

TEST_F(BattlefieldTest, AHitShakesTheModelForAMoment) {
    Battlefield* castle = Castle(1000);
    castle->OnInjured(10);
    EXPECT_TRUE(castle->shakeEffect->activeSelf());
    // This bounds the shake from above, at 0.35 seconds; its exact length is left open.
    Seconds(0.35);
    EXPECT_FALSE(castle->shakeEffect->activeSelf());
}

TEST_F(BattlefieldTest, AnUpgradeAddsATenthOfTheNewLevelAndRebuilds) {
    Battlefield* castle = Castle(400);
    // The upgrade message carries no level: the castle reads it from the save, so the save has to
    // be changed first. The gain is a tenth of the new maximum, 400 + 150 = 550 here, and 550 +
    // 200 = 750 at level 3, whose maximum is 2000.
    PlayerData::Instance().SetBattlefieldLevel(2);
    game::MsgCenter::Instance().SendMsg(MsgType::BattlefieldUpgrade);
    EXPECT_EQ(castle->HP(), 550);
    EXPECT_EQ(castle->MaxHP(), 1500);
    EXPECT_EQ(SavedHp(), 550);
    EXPECT_EQ(castle->battlefieldLevel, 2);
    ASSERT_EQ(SentCount(MsgType::HpChange), 1);
    EXPECT_EQ(Last(MsgType::HpChange)[1].AsInt(), 1500);
    // The next tier brings its own model.
    PlayerData::Instance().SetBattlefieldLevel(3);
    game::MsgCenter::Instance().SendMsg(MsgType::BattlefieldUpgrade);
    EXPECT_EQ(castle->HP(), 750);
    EXPECT_EQ(ModelName(castle), "TestCastle_T2");
    EXPECT_EQ(castle->background->sprite, "Battle/TestBg_T2");
    // The collider comes with the model, so after a rebuild the new one must be on the castle's
    // layer again or searches would miss it.
    EXPECT_EQ(castle->collider->gameObject()->layer(), static_cast<int>(game::ObjectGroup::Battlefiled));
}

TEST_F(BattlefieldTest, AFreshSaveStandsAtFullHitPointsAndAnUpgradeDoesNotWrap) {
    // No hit points are written here, so Init starts from the save's own default and must bring
    // both the castle and the save to 1000.
    Battlefield* castle = BuildCastle();
    castle->Init();
    EXPECT_EQ(castle->HP(), 1000);
    EXPECT_EQ(SavedHp(), 1000);
    EXPECT_EQ(ModelName(castle), "TestCastle_T1");
    EXPECT_EQ(castle->castle->transform()->parent(), castle->castleRoot.get());
    EXPECT_EQ(castle->background->sprite, "Battle/TestBg_T1");
    // The largest saved value plus a tenth of a level stays in range and is clamped by the build.
    castle->hp = PlayerData::kFullHp;
    // The level 2 gain of 150 goes on top of the largest value; were the sum to overflow, it would
    // turn negative and the clamp to 1500 could not mend it.
    PlayerData::Instance().SetBattlefieldLevel(2);
    game::MsgCenter::Instance().SendMsg(MsgType::BattlefieldUpgrade);
    EXPECT_EQ(castle->HP(), 1500);
}

TEST_F(BattlefieldTest, TheFallBlastsClearsTheBuffsAndSwapsInTheRuinAfterTheInterval) {
    Battlefield* castle = Castle(100);
    ASSERT_TRUE(castle->BuffControl()->AddBuff(kGoldRush, castle, nullptr, {}));
    // Planted so that the empty string checked below shows the fall cleared the saved buffs as
    // well as the running ones.
    PlayerData::Instance().SetPlayerBuffs("3#30#");
    // Taken before the hit because recycleTime is a point in time, not a duration: the blast is
    // due back 3 seconds after the fall.
    const float now = engine::Time::time();
    castle->OnInjured(150);
    EXPECT_TRUE(castle->IsDead());
    EXPECT_EQ(SentCount(MsgType::BattlefieldDead), 1);
    EXPECT_TRUE(castle->BuffControl()->buffList.empty());
    // DoudleGold belongs to the class, not to one castle, so a value left standing here would
    // carry over to the next castle.
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 0);
    EXPECT_EQ(PlayerData::Instance().GetPlayerBuffs(), "");
    ASSERT_EQ(EffectsOf(Battlefield::kBlastEffect), 1);
    for (const auto& e : effects()) {
        if (e.path != Battlefield::kBlastEffect) continue;
        EXPECT_EQ(e.effect->position(), castle->castleRoot->position());
        EXPECT_FLOAT_EQ(e.recycleTime, now + 3);
    }
    // A timerID above 0 means the swap is pending; it goes back to 0 once the swap has run. The
    // checks at 0.9 and 1.1 seconds bracket the interval, and the last wait, to 3.1 seconds,
    // passes the blast's recycle time.
    EXPECT_GT(castle->timerID, 0);
    Seconds(0.9);
    EXPECT_EQ(ModelName(castle), "TestCastle_T1");
    Seconds(0.2);
    EXPECT_EQ(ModelName(castle), "TestCastleRuin_T1");
    EXPECT_EQ(castle->timerID, 0);
    Seconds(2);
    EXPECT_EQ(EffectsOf(Battlefield::kBlastEffect), 0);
}

TEST_F(BattlefieldTest, ARevivalBeforeTheIntervalKeepsTheStandingModel) {
    Battlefield* castle = Castle(100);
    castle->OnInjured(100);
    Seconds(0.5);
    // Reviving must cancel the pending swap, not just restore the hit points. Otherwise the timer
    // from the fall would still put the ruin in place of a living castle. The wait that follows
    // reaches 1.5 seconds after the fall, well past the interval.
    castle->Revive();
    EXPECT_EQ(castle->HP(), 1000);
    EXPECT_EQ(SavedHp(), 1000);
    EXPECT_EQ(castle->timerID, 0);
    Seconds(1);
    EXPECT_EQ(ModelName(castle), "TestCastle_T1");
    EXPECT_EQ(game::Timer::Instance()->Count(), 0u);
}

TEST_F(BattlefieldTest, AnUpgradeWhileFallenKeepsTheRuinAndTheRevivalBuildsTheNewLevelInFull) {
    Battlefield* castle = Castle(100);
    castle->OnInjured(100);
    Seconds(1.1);
    ASSERT_EQ(ModelName(castle), "TestCastleRuin_T1");
    // The level is taken over at once, but a fallen castle gets neither the hit points nor the
    // model. Both come with Reborn, which builds level 3 at its full 2000.
    PlayerData::Instance().SetBattlefieldLevel(3);
    game::MsgCenter::Instance().SendMsg(MsgType::BattlefieldUpgrade);
    EXPECT_EQ(ModelName(castle), "TestCastleRuin_T1");
    EXPECT_EQ(castle->HP(), 0);
    EXPECT_EQ(castle->battlefieldLevel, 3);
    // The same while the saved state says fallen, whatever the hit points.
    PlayerData::Instance().SetPlayerState(-1);
    // With 10 hit points the castle no longer counts as fallen by its health, so the saved state
    // of -1 is what holds back the rebuild here.
    castle->hp = 10;
    game::MsgCenter::Instance().SendMsg(MsgType::BattlefieldUpgrade);
    EXPECT_EQ(ModelName(castle), "TestCastleRuin_T1");
    PlayerData::Instance().SetPlayerState(0);
    castle->Reborn();
    EXPECT_EQ(ModelName(castle), "TestCastle_T2");
    EXPECT_EQ(castle->HP(), 2000);
}

TEST_F(BattlefieldTest, ThePlaySetUpFollowsTheSavedState) {
    Battlefield* castle = Castle(300);
    // Differs from the 300 the castle was set up with, so 250 afterwards shows that Play reads the
    // save again.
    PlayerData::Instance().SetBattlefieldHP(250);
    castle->Play();
    EXPECT_EQ(castle->HP(), 250);
    EXPECT_EQ(ModelName(castle), "TestCastle_T1");
    // The saved hit points are still 250, so the ruin comes from the state alone.
    PlayerData::Instance().SetPlayerState(-1);
    castle->Play();
    EXPECT_EQ(ModelName(castle), "TestCastleRuin_T1");
    castle->Revive();
    EXPECT_EQ(ModelName(castle), "TestCastle_T1");
}

TEST_F(BattlefieldTest, APersistedGoldRushComesBackAtSetUpWithItsEffect) {
    // The second field comes back as the time the buff has left, 12.5. Restoring uses up the saved
    // text, which is why it is empty after Init.
    PlayerData::Instance().SetPlayerBuffs("3#12.5#");
    Battlefield* castle = BuildCastle({-5, kGround.y, 0});
    castle->Init();
    const game::BaseBuff* rush = castle->BuffControl()->FindEffect(kGoldRush);
    ASSERT_NE(rush, nullptr);
    EXPECT_FLOAT_EQ(rush->Remain(), 12.5f);
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 1);
    EXPECT_EQ(PlayerData::Instance().GetPlayerBuffs(), "");
    // Restored before any model: the effect stands at the castle's own node.
    ASSERT_TRUE(rush->effect);
    EXPECT_TRUE(rush->effect->activeSelf());
    EXPECT_EQ(rush->effect->transform()->position(), (Vector3{-5, kGround.y, 0}));
}

TEST_F(BattlefieldTest, ACastleRestoredFallenAnswersWithoutAStandingModel) {
    // With no hit points and a state of -1 the ruin is built at once, without a fall or a timer.
    // The healing that follows raises hit points but brings no standing model, so the position
    // queries below must do without one.
    Battlefield* castle = Castle(0, 1, -1);
    EXPECT_EQ(ModelName(castle), "TestCastleRuin_T1");
    castle->Heal(0.5f);
    // Cleared so that the counts below cover just the two queries. Each falls back to the castle's
    // own position and logs one error.
    log().Clear();
    EXPECT_EQ(castle->GetHeroPos(1), castle->transform()->position());
    EXPECT_EQ(castle->AttackedPos(), castle->transform()->position());
    EXPECT_EQ(log().Count(engine::LogType::Error, "GetHeroPos: no hero slot 1"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "no box collider"), 1);
    castle->hp = 5;
    castle->maxHp = 10;
    castle->OnInjured(1);  // no shake effect to show
    EXPECT_EQ(castle->HP(), 4);
}

TEST_F(BattlefieldTest, HeroSlotsAreTheArmsChildrenInOrder) {
    Battlefield* castle = Castle(1000);
    const engine::Transform* arms = castle->Root()->Find("arms");
    // Slots count from 1 and children from 0, so slot 1 is child 0 and slot 6 is child 5. Slots 0
    // and 7 lie just outside; both give the castle's own position and log an error, hence the
    // count of 2.
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(castle->GetHeroPos(slot), arms->GetChild(slot - 1)->position()) << slot;
    EXPECT_EQ(castle->GetHeroPos(7), castle->transform()->position());
    EXPECT_EQ(castle->GetHeroPos(0), castle->transform()->position());
    EXPECT_EQ(log().Count(engine::LogType::Error, "GetHeroPos"), 2);
}

TEST_F(BattlefieldTest, HealingRoundsUpAndStopsAtTheMaximum) {
    Battlefield* castle = Castle(100);
    // Healing is given as a fraction of the maximum: 0.0015 of 1000 is 1.5, rounded up to 2, so
    // 100 becomes 102. A fraction of 2 would add 2000 and is held at 1000.
    castle->Heal(0.0015f);  // 1.5 points
    EXPECT_EQ(castle->HP(), 102);
    EXPECT_EQ(SavedHp(), 102);
    EXPECT_EQ(Last(MsgType::HpChange)[0].AsInt(), 102);
    castle->Heal(2);
    EXPECT_EQ(castle->HP(), 1000);
    // Whatever the player state.
    PlayerData::Instance().SetPlayerState(-1);
    castle->OnInjured(1000);
    castle->Heal(0.25f);
    EXPECT_EQ(castle->HP(), 250);
}

TEST_F(BattlefieldTest, RangedAttacksLandOnTheBoxsRightFaceUpToOneDeeper) {
    Battlefield* castle = Castle(1000);
    // The test castle's box: x -1..1, y 0..2, depth centre 0.5, under the castle at (-5, ground, 0).
    float lowY = 1e9f, highY = -1e9f, lowZ = 1e9f, highZ = -1e9f;
    // The lowest and highest values are kept to show that the draws spread over the whole range.
    // The narrowest band checked is a twentieth of the height, so a thousand draws missing it is
    // practically impossible.
    for (int i = 0; i < 1000; ++i) {
        const Vector3 p = castle->AttackedPos();
        // The right face is fixed: the castle's x of -5 plus the box's 1.
        EXPECT_FLOAT_EQ(p.x, -4);
        ASSERT_GE(p.y, kGround.y);
        ASSERT_LT(p.y, kGround.y + 2);
        ASSERT_GE(p.z, 0.5f);
        ASSERT_LT(p.z, 1.5f);
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
        lowZ = std::min(lowZ, p.z);
        highZ = std::max(highZ, p.z);
    }
    EXPECT_LT(lowY, kGround.y + 0.1f);
    EXPECT_GT(highY, kGround.y + 1.9f);
    EXPECT_LT(lowZ, 0.6f);
    EXPECT_GT(highZ, 1.4f);
}

TEST_F(BattlefieldTest, TheFirstDrawPlacesTheHeightTheSecondTheDepth) {
    Battlefield* castle = Castle(1000);
    // a in [-1000, 1000) sets the height over the box's 2 units, b in [0, 1000) the depth.
    auto height = [] { return engine::Random::Range(-1000, 1000); };
    auto depth = [] { return engine::Random::Range(0, 1000); };
    // A seed is wanted whose draws meet the condition, so that AttackedPos, drawing in the same
    // order, lands where expected. A draw of -950 lies 0.05 above the ground, since -1000 to 1000
    // spans 2 units.
    SeedGiving([&] { return height() < -950; });
    EXPECT_LT(castle->AttackedPos().y, kGround.y + 0.05f);
    SeedGiving([&] { return height() >= 950; });
    EXPECT_GE(castle->AttackedPos().y, kGround.y + 1.95f);
    // height() > -2000 is true for any draw; it is there to use up the first number so that
    // depth() tests the second. The && keeps that order. A depth draw of 950 adds 0.95 to the
    // centre's 0.5, giving 1.45.
    SeedGiving([&] { return height() > -2000 && depth() >= 950; });
    EXPECT_GE(castle->AttackedPos().z, 1.45f);
    SeedGiving([&] { return height() > -2000 && depth() < 50; });
    EXPECT_LT(castle->AttackedPos().z, 0.55f);
}

TEST_F(BattlefieldTest, MissingResourcesAreNamedAndLeftOut) {
    nlohmann::json level = CastleLevel(1, 1000, 1);
    level["res"] = "Battle/NoSuchCastle";
    level["die"] = "Battle/NoSuchRuin";
    level["bgIcon"] = "Battle/NoSuchBackground";
    nlohmann::json buffs = DefaultBuffs();
    // Buff numbers start at 1 and the table's rows at 0, hence the subtraction.
    buffs[kInvincible - 1]["effects"] = {"Effect/NoSuchEffect"};
    PutTables({{"BattlefieldCfg", nlohmann::json::array({level})}, {"BuffConfig", buffs}});
    Battlefield* castle = BuildCastle();
    castle->Init();
    // The hit points come from the table, so they are right even though no model could be built.
    EXPECT_EQ(castle->Root(), nullptr);
    EXPECT_EQ(castle->MaxHP(), 1000);
    EXPECT_EQ(castle->HP(), 1000);
    EXPECT_TRUE(castle->background->sprite.empty());
    EXPECT_EQ(log().Count(engine::LogType::Error, "Battle/NoSuchCastle 资源不存在"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "background Battle/NoSuchBackground"), 1);
    // A missing effect costs the buff its looks, not its working: it is still added and can be
    // found.
    EXPECT_TRUE(castle->BuffControl()->AddBuff(kInvincible, castle, nullptr, {}));
    EXPECT_FALSE(castle->BuffControl()->FindEffect(kInvincible)->effect);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Effect/NoSuchEffect 资源不存在"), 1);
    castle->OnInjured(0);
    // The buff is taken off before the killing hit, so that the fall rests on the damage alone.
    castle->BuffControl()->Clear();
    castle->OnInjured(1000);
    // The ruin is first asked for when the interval ends, so its error can be counted only after
    // this wait.
    Seconds(1.1);
    EXPECT_EQ(castle->Root(), nullptr);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Battle/NoSuchRuin 资源不存在"), 1);
}

TEST_F(BattlefieldTest, TheCastleIsFoundOnItsLayerAndAimedAtItsHitNode) {
    Battlefield* castle = Castle(1000);
    testing_support::TestFighter* monster = PlaceFighter({0, kGround.y, 1});
    // The castle stands 5 units to the left, well inside the radius of 20, so distance cannot be
    // why the same search finds nothing once the ruin is up.
    EXPECT_EQ(monster->FindAroundObject(20, 10, game::ObjectGroup::Battlefiled), castle);
    EXPECT_EQ(castle->AttackedNode(), castle->Root()->Find("hit"));
    EXPECT_EQ(castle->Group(), game::ObjectGroup::Battlefiled);
    EXPECT_EQ(castle->Animation(), nullptr);
    castle->OnInjured(1000);
    Seconds(1.1);  // the ruin has no collider: the castle leaves the searches
    EXPECT_EQ(monster->FindAroundObject(20, 10, game::ObjectGroup::Battlefiled), nullptr);
}

}  // namespace
