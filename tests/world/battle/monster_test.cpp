// Monsters and bosses on a field with the castle: the behaviour states, the target refresh, fight range,
// the retreat after the castle's fall, the death and its drops.
#include "world/battle/monster.h"

#include <gtest/gtest.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/ui/graphic.h"
#include "tests/support/creature_fixture.h"

namespace {

using engine::Vector3;
using game::Monster;
using game::MsgType;
using game::ObjectGroup;
using nlohmann::json;
using State = game::Monster::State;

// The castle's hit node lies at x -4 and monsters are placed to its right, so they advance towards
// smaller x and retreat towards larger. The z value is the depth lane a monster keeps while
// walking.
class MonsterTest : public testing_support::CreatureTest {
protected:
    game::Battlefield* castle = nullptr;
    void SetUp() override { castle = SetUpCastle(); }

    Monster* Grunt(Vector3 at) { return manager()->CreateMonster(kGrunt, 0, at, 1); }
    // Steps until the monster is in `state` (at most `limit` frames); the frames it took, -1 when never.
    int FramesUntil(Monster* m, State state, int limit = 640) {
        // A frame is stepped before each look, so a state the monster is already in counts only if
        // it still holds after that frame.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (m->GetState() == state) return i;
        }
        return -1;
    }
};

TEST_F(MonsterTest, AMonsterWalksToTheCastleStrikesAndIdlesWhileItsSkillCoolsDown) {
    Monster* m = Grunt({-1, kGround.y, 0.5f});
    std::vector<State> seen{m->GetState()};
    const int before = castle->HP();
    for (int i = 0; i < 64 * 4; ++i) {
        Frames(1);
        if (m->GetState() != seen.back()) seen.push_back(m->GetState());
    }
    ASSERT_GE(seen.size(), 5u);
    // Only the first five states are compared, because the strike and the cooldown go on repeating
    // for the rest of the 4 seconds.
    EXPECT_EQ((std::vector<State>(seen.begin(), seen.begin() + 5)),
              (std::vector<State>{State::Born, State::Idle, State::Move, State::Attack, State::Idle}));
    // Reach 1 before the castle's hit node at x -4, at its own depth.
    EXPECT_NEAR(m->transform()->position().x, -3, 1e-3);
    EXPECT_FLOAT_EQ(m->transform()->position().z, 0.5f);
    EXPECT_EQ(m->attackTarget.get(), castle);
    // The number of strikes that fit is left open: the loss must be a whole multiple of one strike
    // and at least one.
    const int strike = 5 + game::GameDataHelp::GetAtk(1, 1);
    EXPECT_EQ((before - castle->HP()) % strike, 0);
    EXPECT_GE(before - castle->HP(), strike);
}

TEST_F(MonsterTest, OutsideItsFightRangeNothingLandsOnIt) {
    Monster* m = Grunt({6, kGround.y, 0.5f});
    // The range is measured along x: 6 lies outside 0 to 5 and 4.5 inside. Outside it, even the
    // Injured listener stays silent.
    m->FightRange = {0, 5};
    int injured = 0;
    m->Injured = [&](game::Creature*) { ++injured; };
    m->OnInjured(5);
    EXPECT_EQ(m->HP(), m->MaxHP());
    EXPECT_EQ(injured, 0);
    EXPECT_FALSE(m->CanBeAttacked());
    // The seeker stands only 2 units away, so it is the fight range and not the distance that
    // hides the monster.
    testing_support::TestFighter* seeker = PlaceFighter({4, kGround.y, 0.5f}, ObjectGroup::Hero);
    EXPECT_EQ(seeker->FindAroundObject(5, 5, ObjectGroup::Monster), nullptr);
    m->transform()->SetPosition({4.5f, kGround.y, 0.5f});
    EXPECT_EQ(seeker->FindAroundObject(5, 5, ObjectGroup::Monster), m);
    m->OnInjured(5);
    EXPECT_LT(m->HP(), m->MaxHP());
    EXPECT_EQ(injured, 1);
}

TEST_F(MonsterTest, AWarriorInItsLaneTakesOverFromTheCastleWithinHalfASecond) {
    Monster* m = Grunt({-2.8f, kGround.y, 0.5f});
    ASSERT_GT(FramesUntil(m, State::Attack), 0);
    ASSERT_EQ(m->attackTarget.get(), castle);
    // The warrior's box (0.2 deep) reaches 0.01 into the lane of 0.05 each way.
    testing_support::TestFighter* warrior = PlaceFighter({-2, kGround.y, 0.5f + 0.14f}, ObjectGroup::Hero);
    int frames = 0;
    // The limit of 64 frames ends the loop even if the target never changes.
    while (m->attackTarget.get() != warrior && frames < 64)
        Frames(1), ++frames;
    EXPECT_EQ(m->attackTarget.get(), warrior);
    // Half a second is 32 frames, with one to spare.
    EXPECT_LE(frames, 33) << "within 0.5 s";
}

TEST_F(MonsterTest, AWarriorTargetAtAnotherDepthIsDroppedForTheCastle) {
    Monster* m = Grunt({2, kGround.y, 0.5f});
    testing_support::TestFighter* deeper = PlaceFighter({0, kGround.y, 0.75f}, ObjectGroup::Hero);
    Frames(2);
    // Target and state are forced by hand, since the monster would not choose this fighter: its
    // box begins at depth 0.65, beyond the lane's edge at 0.55. A single frame of Move must notice
    // that and switch.
    m->attackTarget = deeper;
    m->state = State::Move;
    Frames(1);
    EXPECT_EQ(m->attackTarget.get(), castle);
}

TEST_F(MonsterTest, AfterWinNoSkillPlaysAndEveryMonsterWalksHomeAndLeavesWithoutDying) {
    Listen({MsgType::MonsterDead});
    Monster* a = Grunt({-2.9f, kGround.y, 0.5f});
    Monster* b = Grunt({-2.9f, kGround.y, 0.7f});
    Seconds(1.5);
    ASSERT_LT(castle->HP(), castle->MaxHP());
    const int skillsBefore = skills()->Count();
    manager()->MonsterWin();
    // Each grunt's one skill leaves the registry inside MonsterWin itself, before another frame
    // runs.
    EXPECT_EQ(skills()->Count(), skillsBefore - 2);
    EXPECT_EQ(a->GetState(), State::Finish);
    EXPECT_FLOAT_EQ(a->Speed(), 3);
    EXPECT_EQ(a->Animation()->CurrentAnimationName(), "move");
    // Taken right at the win, so a strike cut off halfway would show as a loss at the end.
    const int hpAtWin = castle->HP();
    const float atWin = a->transform()->position().x;
    Frames(4);
    // Positive, because the way home leads away from the castle.
    const float walked = a->transform()->position().x - atWin;
    EXPECT_NEAR(walked, 3 * 4 * kStep, 1e-3) << "at monsterSpeed";
    Seconds(5);  // 13 units at 3 a second
    EXPECT_EQ(manager()->Count(), 0);
    EXPECT_EQ(castle->HP(), hpAtWin);
    EXPECT_EQ(SentCount(MsgType::MonsterDead), 0);
    (void)b;
}

TEST_F(MonsterTest, AKillingBlowShowsTheHitPointsItHadAndSendsTheDeath) {
    Listen({MsgType::MonsterDead, MsgType::TaskEvent});
    Monster* m = manager()->CreateMonster(kIdler, 0, {3, kGround.y, 0.5f}, 1);
    // DropProc fills in the drop through its references; the 7 and the 3 come back as arguments 3
    // and 4 of MonsterDead.
    m->DropProc = [](int& id, int& count) { id = 7, count = 3; };
    m->OnInjured(500);
    ASSERT_FALSE(effects().empty());
    EXPECT_EQ(effects().back().effect->gameObject()->GetComponentInChildren<engine::Text>(true)->text,
              "-" + std::to_string(game::GameDataHelp::GetHp(10, 1)));
    EXPECT_EQ(m->GetState(), State::Dead);
    // Exactly two messages go out, and their order matters: MonsterDead first, the kill's
    // TaskEvent second.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MsgType::MonsterDead);
    EXPECT_EQ(sent[0].args.at(1).AsInt(), game::GameDataHelp::GetExp(1, 0));
    EXPECT_EQ(sent[0].args.at(2).AsInt(), 0);
    EXPECT_EQ(sent[0].args.at(3).AsInt(), 7);
    EXPECT_EQ(sent[0].args.at(4).AsInt(), 3);
    EXPECT_EQ(sent[1].args.at(0).AsTaskType(), game::TaskType::KillEnime);
    m->OnInjured(5);  // a dead monster takes nothing
    EXPECT_EQ(SentCount(MsgType::MonsterDead), 1);
}

TEST_F(MonsterTest, ABossDropsItsChallengeLevelsItemAndRaisesTheLevel) {
    Listen({MsgType::MonsterDead, MsgType::TaskEvent});
    struct Case {
        int level, dropped, after;
    };
    for (const Case c : {Case{4, 104, 5}, Case{9, 104, 10}}) {
        // Both cases share one recorder, so the first boss's messages must be gone before the
        // second is counted.
        sent.clear();
        save().SetChallengeBossLevel(c.level);
        game::Monster* boss = manager()->CreateMonster(kBoss, 0, {3, kGround.y, 0.5f}, c.level);
        ASSERT_NE(dynamic_cast<game::Boss*>(boss), nullptr);
        boss->OnInjured(1000000);
        ASSERT_EQ(SentCount(MsgType::MonsterDead), 1);
        // Searched by type because the order of a boss's messages is not fixed here; the count
        // asserted above guarantees a match to dereference.
        const auto death = std::find_if(sent.begin(), sent.end(),
                                        [](const auto& s) { return s.type == MsgType::MonsterDead; });
        EXPECT_EQ(death->args.at(3).AsInt(), c.dropped) << "level " << c.level;
        EXPECT_EQ(death->args.at(4).AsInt(), 1);
        EXPECT_EQ(save().GetChallengeBossLevel(), c.after);
        int kills = 0;
        for (const auto& s : sent)
            kills += s.type == MsgType::TaskEvent && s.args.at(0).AsTaskType() == game::TaskType::KillBoss;
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(MonsterTest, AMonsterWithoutASkillNeverAttacks) {
    Monster* m = manager()->CreateMonster(kIdler, 0, {-1, kGround.y, 0.5f}, 1);
    Seconds(4);
    EXPECT_NE(m->GetState(), State::Attack);
    EXPECT_EQ(castle->HP(), castle->MaxHP());
    // With no skill there is no reach to stop short by, so it ends at -4 and not at a grunt's -3.
    EXPECT_NEAR(m->transform()->position().x, -4, 1e-3) << "reach 0: it walks onto the hit node";
}

}  // namespace
