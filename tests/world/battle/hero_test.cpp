// Heroes in the castle's slots: warriors and archers, hit points kept in the roster, level-ups, death; the
// slot observers and the castle's own placing and unloading; skills and handlers left by removed creatures.
#include "world/battle/hero.h"

#include <gtest/gtest.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/ui/graphic.h"
#include "tests/support/creature_fixture.h"
#include "world/run/game_help.h"

namespace {

using engine::Vector3;
using game::Hero;
using game::MsgArg;
using game::MsgType;
using State = game::Hero::State;

// Each test starts with the castle from SetUp already standing, so a hero can be placed at once.
// Slots are counted from 0 here and in the messages.
class HeroTest : public testing_support::CreatureTest {
protected:
    game::Battlefield* castle = nullptr;
    void SetUp() override { castle = SetUpCastle(); }

    // Slot 0 is a warrior's, slot 1 an archer's (the default slot rows).
    Hero* Place(int heroId, int slot) {
        // The hero goes in through the castle's own ChooseHero listener and not by a direct call.
        // Delivery is immediate, since the lookup follows without a frame between; when the castle
        // refuses, nothing new is there to find.
        game::MsgCenter::Instance().SendMsg(MsgType::ChooseHero, {MsgArg(heroId), MsgArg(slot)});
        return manager()->FindHero(heroId);
    }
    // GetHeroPos counts from 1 while the messages count from 0, so slot 0 reads GetHeroPos(1).
    Vector3 SlotPosition(int slot) { return castle->GetHeroPos(slot + 1); }
};

// Only the warrior's position goes through ConvertCoord2To3, which takes the slot's x and y and
// drops its z; the archer keeps the slot's position unchanged.
TEST_F(HeroTest, ChooseHeroPlacesAWarriorOnTheGroundBelowItsSlotAndAnArcherAtIt) {
    Hero* warrior = Place(kWarrior, 0);
    Hero* archer = Place(kArcher, 1);
    ASSERT_NE(warrior, nullptr);
    ASSERT_NE(archer, nullptr);
    const Vector3 s0 = SlotPosition(0);
    EXPECT_EQ(warrior->transform()->position(), game::GameHelp::ConvertCoord2To3(s0.x, s0.y));
    EXPECT_EQ(archer->transform()->position(), SlotPosition(1));
    // The collider's layer also separates the two kinds: 10 for the warrior, 0 for the archer.
    EXPECT_EQ(warrior->collider->gameObject()->layer(), 10);
    EXPECT_EQ(archer->collider->gameObject()->layer(), 0);
    EXPECT_EQ(warrior->MaxHP(), 300);
    EXPECT_EQ(warrior->HP(), 300);
    ASSERT_TRUE(warrior->skill);
    EXPECT_EQ(warrior->skill->Atk(), 10);
    EXPECT_EQ(manager()->Count(), 2);
}

TEST_F(HeroTest, AnArcherIsNeverHit) {
    Hero* archer = Place(kArcher, 1);
    EXPECT_FALSE(archer->CanBeAttacked());
    int injured = 0;
    archer->Injured = [&](game::Creature*) { ++injured; };
    archer->OnInjured(50);
    EXPECT_EQ(archer->HP(), 200);
    EXPECT_EQ(injured, 1) << "the listener hears it, nothing else happens";
    // The grunt appears only 2 units from the archer, so picking the castle shows that the archer
    // is passed over as a target, not merely out of reach.
    game::Monster* m =
        manager()->CreateMonster(kGrunt, 0, archer->transform()->position() + Vector3{2, 0, 0}, 1);
    Frames(2);
    EXPECT_EQ(m->attackTarget.get(), castle);
}

// The hit points live in the roster record: a hit of 180 leaves 300 - 180 = 120 there as well as
// on the hero, and the next placing starts from that 120 instead of the full 300.
TEST_F(HeroTest, AWarriorKeepsItsHitPointsAcrossAnUnloadAndAPlacing) {
    Hero* warrior = Place(kWarrior, 0);
    warrior->OnInjured(180);
    EXPECT_EQ(warrior->HP(), 120);
    EXPECT_EQ(roster().GetHero(kWarrior)->hp, 120);
    Listen({MsgType::HeroDead});
    game::MsgCenter::Instance().SendMsg(MsgType::UnLoadHero, {MsgArg(kWarrior), MsgArg(0)});
    Frames(1);
    EXPECT_EQ(manager()->Count(), 0);
    EXPECT_EQ(SentCount(MsgType::HeroDead), 0) << "it left without dying";
    Hero* again = Place(kWarrior, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->HP(), 120);
    // Only the hit points carry over; the behaviour starts again from Born.
    EXPECT_EQ(again->GetState(), State::Born);
}

TEST_F(HeroTest, AWarriorWhoseTargetDiesMidWalkArrivesIdlesAndSearchesAgain) {
    Hero* warrior = Place(kWarrior, 0);
    const Vector3 post = warrior->transform()->position();
    game::Monster* m = manager()->CreateMonster(kIdler, 0, post + Vector3{6, 0, 0}, 1);
    // With speed 0 the idler stays 6 units from the post, so the approach point doesn't shift
    // while the warrior walks.
    m->speed = 0;
    std::vector<State> seen{warrior->GetState()};
    Vector3 arrived;
    // Steps one frame at a time and records a state only when it differs from the last one, so a
    // state entered and left within a single frame would not show. The position is taken on
    // entering Attack, the moment the walk ends.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (warrior->GetState() == seen.back()) continue;
            seen.push_back(warrior->GetState());
            if (seen.back() == State::Attack) arrived = warrior->transform()->position();
        }
    };
    step(8);
    ASSERT_EQ(warrior->GetState(), State::Move);
    const Vector3 approach = warrior->approach;
    // The blow falls during Move, so the warrior loses its target with an approach point already
    // chosen.
    m->OnInjured(100000);
    step(64 * 3);  // 5 units at speed 2; the monster's model is handed back meanwhile
    // Attack is still entered on arrival and falls back to Idle because the target is gone; the
    // next search finds nobody and sends it home. The std::min keeps the range inside the list
    // when fewer than six states were seen, so the comparison fails instead of reading past the
    // end.
    EXPECT_EQ((std::vector<State>{State::Born, State::Idle, State::Move, State::Attack, State::Idle,
                                  State::MoveToBorn}),
              std::vector<State>(seen.begin(), seen.begin() + std::min<size_t>(seen.size(), 6)));
    EXPECT_NEAR(arrived.x, approach.x, 1e-3) << "it walked on to the old approach point";
    // The way back is the same 5 units at speed 2, or 2.5 seconds, well inside these 256 frames.
    step(64 * 4);
    EXPECT_EQ(warrior->GetState(), State::Idle);
    EXPECT_EQ(warrior->transform()->position(), post) << "back at its post";
}

TEST_F(HeroTest, ALevelUpKeepsTheSameSkillAndChangesItsDamageAndNothingDuringTheDeath) {
    Hero* warrior = Place(kWarrior, 0);
    game::MainSkill* first = warrior->skill.get();
    // Taken before any level-up: the same count after the skill is exchanged at level 3 shows that
    // the old skill left the registry when the new one entered.
    const int registered = skills()->Count();
    // The level is kept in the roster, and the message only makes the placed hero read it again,
    // so the roster has to be raised first.
    roster().UpHero(kWarrior);  // level 2: the same skill, factor 2
    game::MsgCenter::Instance().SendMsg(MsgType::UpHeroLevel, {MsgArg(kWarrior)});
    EXPECT_EQ(warrior->skill.get(), first);
    EXPECT_EQ(first->Atk(), 20);
    EXPECT_EQ(warrior->MaxHP(), 600);
    roster().UpHero(kWarrior);  // level 3: another skill
    game::MsgCenter::Instance().SendMsg(MsgType::UpHeroLevel, {MsgArg(kWarrior)});
    ASSERT_TRUE(warrior->skill);
    EXPECT_NE(warrior->skill.get(), first);
    EXPECT_EQ(warrior->skill->Cfg->id, kHeavyStrike);
    EXPECT_EQ(skills()->Count(), registered);
    warrior->OnInjured(100000);
    ASSERT_EQ(warrior->GetState(), State::Dead);
    // The record is alive again while the hero on the field is still in its death; the level
    // message must not hand that dying hero a skill or hit points.
    roster().RevivalHero(kWarrior);
    game::MsgCenter::Instance().SendMsg(MsgType::UpHeroLevel, {MsgArg(kWarrior)});
    EXPECT_FALSE(warrior->skill);
    EXPECT_LE(warrior->HP(), 0);
}

TEST_F(HeroTest, ADeathStartsTheReviveWaitEmptiesTheFirstSlotAndSendsHeroDead) {
    // The same id stands in entries 2 and 4, so the check can tell the first match from the rest:
    // entry 2 becomes 0, the empty value, and entry 4 stays.
    save().SaveHeroUseList(2, kWarrior);
    save().SaveHeroUseList(4, kWarrior);
    Hero* warrior = Place(kWarrior, 0);
    Listen({MsgType::HeroDead});
    warrior->OnInjured(100000);
    EXPECT_GT(roster().GetHero(kWarrior)->reviveTime, 0);
    EXPECT_TRUE(roster().GetHero(kWarrior)->IsDead());
    const std::vector<int> use = save().LoadHeroUseList();
    EXPECT_EQ(use[2], 0);
    EXPECT_EQ(use[4], kWarrior);
    ASSERT_EQ(SentCount(MsgType::HeroDead), 1);
    EXPECT_EQ(sent[0].args.at(0).AsInt(), kWarrior);
    // The number shown is the 300 hit points the warrior had, not the 100000 of the blow.
    EXPECT_EQ(effects().back().effect->gameObject()->GetComponentInChildren<engine::Text>(true)->text,
              "-300");
    Seconds(1);
    EXPECT_EQ(manager()->Count(), 0) << "removed after its death animation";
}

// An unknown id must not stop the castle from placing the entries after it, nor be erased from the
// save.
TEST_F(HeroTest, AUseListIdWithoutARecordIsSkippedAndItsSlotLeftAlone) {
    save().SaveHeroUseList(0, 9);
    save().SaveHeroUseList(1, kArcher);
    castle->Play();
    EXPECT_EQ(manager()->Count(), 1);
    EXPECT_NE(manager()->FindHero(kArcher), nullptr);
    EXPECT_EQ(save().LoadHeroUseList()[0], 9);
    EXPECT_GE(log().Count(engine::LogType::Error, "hero 9"), 1);
}

TEST_F(HeroTest, AStarOutsideTheModelsTakesTheNearest) {
    roster().GetHero(kWarrior)->star = 7;
    Hero* warrior = Place(kWarrior, 0);
    ASSERT_NE(warrior, nullptr);
    EXPECT_EQ(log().Count(engine::LogType::Error, "star 7"), 1);
}

TEST_F(HeroTest, PlayAndRevivePlaceTheUseListAndTheFallUnloadsIt) {
    save().SaveHeroUseList(0, kWarrior);
    save().SaveHeroUseList(1, kArcher);
    castle->Play();
    EXPECT_EQ(manager()->Count(), 2);
    castle->OnInjured(1000000);  // the fall
    Frames(1);
    EXPECT_EQ(manager()->Count(), 0);
    // Placing depends on the saved player state: -1 refuses it with a warning, and the state has
    // to be back at 0 before Revive. The use list outlives the fall, which is how both heroes
    // return without being chosen again.
    save().SetPlayerState(-1);
    game::MsgCenter::Instance().SendMsg(MsgType::ChooseHero, {MsgArg(kWarrior), MsgArg(0)});
    EXPECT_EQ(manager()->Count(), 0) << "a fallen castle places nobody";
    EXPECT_GE(log().Count(engine::LogType::Warning, "fallen"), 1);
    save().SetPlayerState(0);
    castle->Revive();
    EXPECT_EQ(manager()->Count(), 2);
}

TEST_F(HeroTest, ABadSlotPlacesNothing) {
    // One value below the first slot and two above the last; each attempt logs its own error,
    // hence 3.
    for (int slot : {-1, 6, 7}) {
        game::MsgCenter::Instance().SendMsg(MsgType::ChooseHero, {MsgArg(kWarrior), MsgArg(slot)});
        EXPECT_EQ(manager()->Count(), 0) << slot;
    }
    EXPECT_EQ(log().Count(engine::LogType::Error, "no hero slot"), 3);
}

TEST_F(HeroTest, SkillsReturnToTheirCountAfterPlacingAndUnloadingAndARebirth) {
    // The baseline is measured and not assumed to be 0. Over ten rounds even one skill left behind
    // per round would show in the count.
    const int empty = skills()->Count();
    for (int i = 0; i < 10; ++i) {
        Place(kWarrior, 0);
        Place(kArcher, 1);
        castle->UnloadHero(kWarrior);
        castle->UnloadHero(kArcher);
        Frames(1);
    }
    EXPECT_EQ(skills()->Count(), empty);
    Place(kWarrior, 0);
    // The second half takes the other way out: Reborn clears the hero together with the group's
    // monsters, and their skills must go too.
    manager()->CreateGroup(2, 1);
    Frames(2);
    manager()->Reborn();
    Frames(1);
    EXPECT_EQ(manager()->Count(), 0);
    EXPECT_EQ(skills()->Count(), empty);
}

TEST_F(HeroTest, AModelReusedAfterARemovalMidCastOrMidDeathRunsNoOldHandler) {
    // Mid-cast: a grunt striking the castle is cleared by a rebirth.
    game::Monster* m = manager()->CreateMonster(kGrunt, 0, {-2.95f, kGround.y, 0.5f}, 1);
    // Waits at most 160 frames for the strike to begin. The size is tested before the index, so an
    // empty skill list is never read.
    for (int i = 0; i < 160 && !(m->skills.size() == 1 && m->skills[0]->IsPlaying()); ++i)
        Frames(1);
    ASSERT_TRUE(m->skills[0]->IsPlaying());
    manager()->Reborn();
    Frames(1);
    // Mid-death: an idler killed and cleared before its death animation ends.
    game::Monster* dying = manager()->CreateMonster(kIdler, 0, {5, kGround.y, 0.5f}, 1);
    dying->OnInjured(100000);
    Frames(2);
    manager()->Reborn();
    Frames(1);
    ASSERT_EQ(manager()->Count(), 0);
    // Read once the field is empty, so any later loss could only come from a handler that outlived
    // its monster.
    const int hp = castle->HP();
    // The pooled models come back to new monsters far from the castle, which wait out the old lengths.
    game::Monster* a = manager()->CreateMonster(kIdler, 0, {30, kGround.y, 0.5f}, 1);
    game::Monster* b = manager()->CreateMonster(kIdler, 0, {30, kGround.y, 0.7f}, 1);
    // Without at least one reused object the checks below would prove nothing about old handlers.
    EXPECT_TRUE(a == m || a == dying || b == m || b == dying) << "the pool hands the models back";
    // Held still at x 30, neither can reach the castle by itself during the wait.
    a->speed = b->speed = 0;
    // Their skeletons move on before their first step (as they do for a creature made after the
    // registry's pass): an old death hook would mark them, an old strike would land.
    a->Animation()->Update(1);
    b->Animation()->Update(1);
    EXPECT_FALSE(a->IsDestroy);
    EXPECT_FALSE(b->IsDestroy);
    Seconds(2);
    EXPECT_FALSE(a->IsDestroy);
    EXPECT_FALSE(b->IsDestroy);
    EXPECT_EQ(castle->HP(), hp);
    EXPECT_EQ(manager()->Count(), 2);
}

}  // namespace
