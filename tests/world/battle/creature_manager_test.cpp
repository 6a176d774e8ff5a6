// The wave director: groups on the fixed clock, formations, the stage pass, bosses, drops and the registry
// pass.
#include "world/battle/creature_manager.h"

#include <gtest/gtest.h>

#include "tests/support/creature_fixture.h"

namespace {

using engine::Vector3;
using game::MsgType;
using game::TaskType;
using nlohmann::json;
using testing_support::TableFiles;

// Drives the creature manager through stages, groups and bosses by advancing frames and reading
// its counters, the recorded messages and the log. Small replacement tables make the expected
// times and numbers exact. A killed monster stays in the registry until its death has run, so
// tests kill, wait for the registry to empty, and then look for the stage pass one frame later.
// Calling CreateGroup or CreateBoss directly leaves the stage clock out of a test.
class WaveTest : public testing_support::CreatureTest {
protected:
    // The blow only begins the deaths. The monsters still count until a later registry pass
    // removes them, so follow it with FramesUntilEmpty.
    void KillAll() {
        for (game::Monster* m : Monsters())
            m->OnInjured(100000);
    }
    // Frames until the registry is empty (at most `limit` frames); the frames it took.
    int FramesUntilEmpty(int limit = 640) {
        // Steps before it tests, so a registry that is already empty gives 1, and -1 means the
        // limit ran out. It returns on the very frame that emptied the registry, which lets a
        // caller examine the next one.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (manager()->Count() == 0) return i;
        }
        return -1;
    }
};

TEST_F(WaveTest, GroupsComeOnTheFixedClockAndTheStagePassesOnTheFrameAfterTheLastIsGone) {
    Listen({MsgType::TaskEvent, MsgType::PassLevel});
    Play();
    const double t0 = engine::Time::timeAsDouble();
    // Advances to a time measured from the start of play, so frames spent on killing do not shift
    // later checks. If 4 s have already gone by, until(12.95) runs only the remaining 8.95 s.
    auto until = [&](double at) { Seconds(t0 + at - engine::Time::timeAsDouble()); };
    EXPECT_EQ(manager()->CurrentCheckpoint(), 1);
    // Looking 0.05 s before and after the due time pins the group to its moment within a few
    // frames.
    until(2.95);
    EXPECT_EQ(manager()->Count(), 0);
    until(3.05);  // group 5 at +3 s: two idlers
    EXPECT_EQ(manager()->CurrentGourp(), 1);
    EXPECT_EQ(manager()->MonsterCount(), 2);
    KillAll();
    ASSERT_GT(FramesUntilEmpty(), 0);
    Frames(4);
    EXPECT_EQ(SentCount(MsgType::PassLevel), 0) << "group 7 has not come yet";
    until(12.95);
    EXPECT_EQ(manager()->CurrentGourp(), 1);
    until(13.05);  // group 7 at +13 s
    EXPECT_EQ(manager()->CurrentGourp(), 2);
    EXPECT_EQ(manager()->MonsterCount(), 1);
    KillAll();
    ASSERT_GT(FramesUntilEmpty(), 0);
    EXPECT_EQ(SentCount(MsgType::PassLevel), 0) << "the pass test runs before the registry pass";
    // The deaths sent task events of their own; clearing them leaves just what the passing frame
    // sends.
    sent.clear();
    Frames(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MsgType::TaskEvent);
    EXPECT_EQ(sent[0].args.at(0).AsTaskType(), TaskType::PassLevel);
    EXPECT_EQ(sent[1].type, MsgType::PassLevel);
    EXPECT_EQ(save().GetCheckpoint(), 2);
    EXPECT_EQ(manager()->CurrentCheckpoint(), 2);
    // The group counter starts again from 0 for the new stage.
    EXPECT_EQ(manager()->CurrentGourp(), 0);
}

TEST_F(WaveTest, AGroupTakesItsFormationsPlacesInOrderAndThePlacesPastItAtCellZero) {
    manager()->CreateGroup(2, 1);  // 3 grunts and 2 idlers: places 0..4 of formation 1 (4 columns)
    manager()->CreateGroup(4, 1);  // 3 idlers on formation 2's two places (cells 5 and 6)
    const std::vector<game::Monster*> all = Monsters();
    ASSERT_EQ(all.size(), 8u);
    struct Cell {
        int column, row;
    };
    // Column is the cell number divided by 4 and row is the remainder. Monster 6 takes cell 6, so
    // column 1 and row 2: x is 0.5 and z is 0.4 past the start. Monster 7 has no place left and
    // falls back to cell 0.
    const Cell cells[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {0, 0}};
    for (size_t i = 0; i < all.size(); ++i) {
        const Vector3 p = all[i]->transform()->position();
        EXPECT_FLOAT_EQ(p.x, kStart.x + 0.5f * static_cast<float>(cells[i].column)) << "monster " << i;
        EXPECT_FLOAT_EQ(p.y, kGround.y) << "monster " << i;
        EXPECT_FLOAT_EQ(p.z, kStart.z + 0.2f * static_cast<float>(cells[i].row)) << "monster " << i;
    }
    // Grunts are made before idlers: index 0 is a grunt with its one skill, index 3 the first
    // idler, which has none.
    EXPECT_EQ(all[0]->skills.size(), 1u);
    EXPECT_TRUE(all[3]->skills.empty());
    EXPECT_EQ(manager()->MonsterCount(), 8);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(WaveTest, BadGroupsAreSkippedWithALogLineAndTheCountsStayTrue) {
    manager()->CreateGroup(9, 1);  // no row for 50, no model for kNoModel, then an idler
    // Of the three members only the idler is made, and a failed one must not be counted, or the
    // stage could never become empty.
    EXPECT_EQ(manager()->MonsterCount(), 1);
    EXPECT_EQ(manager()->Count(), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "no model at Battle/NoSuchUnit"), 1);
    manager()->CreateGroup(8, 1);  // formation 9 has no grid: cell (0, 0)
    ASSERT_EQ(Monsters().size(), 2u);
    EXPECT_FLOAT_EQ(Monsters()[1]->transform()->position().x, kStart.x);
    EXPECT_FLOAT_EQ(Monsters()[1]->transform()->position().z, kStart.z);
}

TEST_F(WaveTest, AMissingWaitCountsAsZeroLoggedOnceAStage) {
    // Three groups share a single wait, so the second and third have none. Both are missing, yet
    // only one log line is expected.
    PutCreatureTables({{"CheckpointConfig", json::array({StageRow(1, {5, 7, 7}, {2})})}});
    Play();
    Seconds(2.05);
    EXPECT_EQ(manager()->CurrentGourp(), 3) << "groups 2 and 3 wait 0 s";
    EXPECT_EQ(log().Count(engine::LogType::Error, "wait"), 1);
}

TEST_F(WaveTest, AWaveBossCountsAsABossAndHoldsThePass) {
    PutCreatureTables({{"CheckpointConfig", json::array({StageRow(1, {6}, {0.5})})}});
    Listen({MsgType::PassLevel});
    Play();
    Seconds(1);
    // Bosses and ordinary monsters are counted apart, so the pass has to look at both.
    EXPECT_EQ(manager()->BossCount(), 1);
    EXPECT_EQ(manager()->MonsterCount(), 0);
    // No group is left to come, so during these seconds the living boss alone holds the stage
    // back.
    Seconds(5);
    EXPECT_EQ(SentCount(MsgType::PassLevel), 0);
    KillAll();
    ASSERT_GT(FramesUntilEmpty(), 0);
    EXPECT_EQ(manager()->BossCount(), 0);
    Frames(1);
    EXPECT_EQ(SentCount(MsgType::PassLevel), 1);
}

TEST_F(WaveTest, TheBossChallengeSpawnsItsEscortAtTheStagesLevelAndTheBossAtItsOwn) {
    // The challenge level is 2 while the stage stays 1, so a mix-up of the two levels shows in the
    // hit points below.
    save().SetChallengeBossLevel(2);
    Listen({MsgType::PassLevel});
    manager()->CreateBoss();  // spawning off
    std::vector<game::Monster*> all = Monsters();
    // The stage has not been started, so these are two escorts followed by the boss and nothing
    // from the waves.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->MaxHP(), game::GameDataHelp::GetHp(10, 1)) << "the escort at stage 1";
    auto* boss = dynamic_cast<game::Boss*>(all[2]);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->MaxHP(), game::GameDataHelp::GetBossHp(20, 2));
    EXPECT_EQ(boss->Exp(), game::GameDataHelp::GetBossExp(2, 0));
    EXPECT_FLOAT_EQ(boss->Speed(), 0.5f);
    const Vector3 at = boss->transform()->position();
    EXPECT_FLOAT_EQ(at.x, kStart.x);
    EXPECT_FLOAT_EQ(at.z, kStart.z);
    EXPECT_EQ(manager()->BossCount(), 1);
    EXPECT_EQ(manager()->MonsterCount(), 2);
    // Its stage plays on, and does not pass while the boss lives.
    Play();
    // Long enough for both groups of the stage, due at 3 s and 13 s, to have arrived.
    Seconds(14);
    for (game::Monster* m : Monsters())
        if (m != boss) m->OnInjured(100000);
    // Leaves time for the death animations, after which the boss is the only creature registered.
    Seconds(2);
    EXPECT_EQ(manager()->Count(), 1);
    EXPECT_EQ(SentCount(MsgType::PassLevel), 0);
    boss->OnInjured(100000);
    ASSERT_GT(FramesUntilEmpty(), 0);
    Frames(1);
    EXPECT_EQ(SentCount(MsgType::PassLevel), 1);
}

TEST_F(WaveTest, AChallengeLevelPastTheBossTableTakesItsLastRowAndKeepsScaling) {
    save().SetChallengeBossLevel(9);  // four rows
    manager()->CreateBoss();
    std::vector<game::Monster*> all = Monsters();
    ASSERT_EQ(all.size(), 3u);
    ASSERT_NE(dynamic_cast<game::Boss*>(all[2]), nullptr);
    // The hit points follow level 9 although the row used is the fourth; the drop below comes from
    // that row.
    EXPECT_EQ(all[2]->MaxHP(), game::GameDataHelp::GetBossHp(20, 9));
    int id = 0, count = 0;
    manager()->GetBossDrop(id, count);
    EXPECT_EQ(id, 104);
    EXPECT_EQ(count, 1);
    // Falling back to the last row must not write a lower level into the save.
    EXPECT_EQ(save().GetChallengeBossLevel(), 9);
}

TEST_F(WaveTest, AStagePastTheTableReplaysTheLast) {
    save().SetCheckpoint(5);
    Play();
    EXPECT_EQ(manager()->CurrentCheckpoint(), 5);
    Seconds(1.05);  // the last stage: one grunt after 1 s
    ASSERT_EQ(Monsters().size(), 1u);
    // The row is the last one in the table, but the monster's level is the saved 5.
    EXPECT_EQ(Monsters()[0]->MaxHP(), game::GameDataHelp::GetHp(10, 5)) << "at the saved stage's level";
}

TEST_F(WaveTest, AdjacentRemovalsLeaveInOnePassAndTheNextIsStillStepped) {
    manager()->CreateGroup(5, 1);
    manager()->CreateGroup(7, 1);
    std::vector<game::Creature*> dead;
    manager()->CreatureDead = [&](game::Creature* c) { dead.push_back(c); };
    std::vector<game::Monster*> all = Monsters();
    // Two idlers from the first group, then one from the second, so the two marked below are
    // neighbours in the registry.
    ASSERT_EQ(all.size(), 3u);
    // Setting the mark directly skips the death animation. Neighbouring marks expose a loop that
    // steps over the element following a removed one.
    all[0]->IsDestroy = true;
    all[1]->IsDestroy = true;
    Frames(1);
    EXPECT_EQ(manager()->Count(), 1);
    EXPECT_EQ(manager()->MonsterCount(), 1);
    EXPECT_EQ((std::vector<game::Creature*>{all[0], all[1]}), dead);
    // A new monster is in Born until its first step, so Idle shows that the removals did not cost
    // it its turn.
    EXPECT_EQ(all[2]->GetState(), game::Monster::State::Idle) << "stepped in the same pass";
    EXPECT_FALSE(all[0]->gameObject()->activeSelf()) << "back in its pool";
}

// One table of drops with chosen draws: the seed is found by replaying the draws the drop makes.
TEST_F(WaveTest, DropsFollowTheStagesChanceAndWeights) {
    // Stage 1 has chance 0, stage 2 has chance 999 with weights 1 and 3, and stage 3 has a single
    // entry of weight 0.
    PutCreatureTables({{"CheckpointConfig", json::array({StageRow(1, {1}, {1},
                                                                  {{"monsterDropProbability", 0},
                                                                   {"monsterDropID", {201, 202}},
                                                                   {"monsterDropNum", {5, 6}},
                                                                   {"monsterDropProb", {1, 3}}}),
                                                         StageRow(2, {1}, {1},
                                                                  {{"monsterDropProbability", 999},
                                                                   {"monsterDropID", {201, 202}},
                                                                   {"monsterDropNum", {5, 6}},
                                                                   {"monsterDropProb", {1, 3}}}),
                                                         StageRow(3, {1}, {1},
                                                                  {{"monsterDropProbability", 999},
                                                                   {"monsterDropID", {201}},
                                                                   {"monsterDropNum", {5}},
                                                                   {"monsterDropProb", {0}}})})}});
    struct Case {
        const char* rule;
        int stage;
        int r, w;  // the wanted draws; -1 any
        int id, count;
    };
    // A drop needs the first draw to be at most the chance. The second draw, 0 to 3, is spent
    // against the weights: 0 falls in entry 0's weight of 1, while 1, 2 and 3 fall in entry 1's
    // weight of 3.
    const Case cases[] = {
        {"chance 0 drops on r = 0", 1, 0, 0, 201, 5},
        {"chance 0 drops nothing on r = 1", 1, 1, -1, -1, 0},
        {"chance 999 drops on r = 999, weight 0 takes entry 0", 2, 999, 0, 201, 5},
        {"weight 1 takes entry 1", 2, 500, 1, 202, 6},
        {"weight 3 takes entry 1", 2, 500, 3, 202, 6},
        {"weights summing to 0 give nothing", 3, 10, -1, -1, 0},
    };
    for (const Case& c : cases) {
        save().SetCheckpoint(c.stage);
        // Play picks up the stage just saved, so the drop reads this case's row. It comes before
        // seeding, so draws it might make cannot disturb the chosen sequence.
        Play();
        // The test function must draw in the same order and ranges as GetMonsterDrop. If either
        // side changes its draws, the seed found no longer gives the wanted values.
        SeedGiving([&] {
            if (engine::Random::Range(0, 1000) != c.r) return false;
            return c.w < 0 || engine::Random::Range(0, 4) == c.w;
        });
        // Starting from 0 shows that the -1 for "no drop" is really written.
        int id = 0, count = 0;
        manager()->GetMonsterDrop(id, count);
        EXPECT_EQ(id, c.id) << c.rule;
        EXPECT_EQ(count, c.count) << c.rule;
    }
    EXPECT_EQ(log().Count(engine::LogType::Error, "sum to 0"), 1);
}

TEST_F(WaveTest, ACreatureAddedDuringThePassIsSteppedFromTheNextFrame) {
    manager()->CreateGroup(7, 1);
    game::Monster* added = nullptr;
    // A removal raises CreatureDead inside the pass; the monster made there waits for the next frame.
    manager()->CreatureDead = [&](game::Creature*) {
        // Creating a monster here changes the registry while the manager is still walking it.
        added = manager()->CreateMonster(kIdler, 0, kStart, 1);
    };
    Monsters()[0]->IsDestroy = true;
    Frames(1);
    ASSERT_NE(added, nullptr);
    // Born means it was not stepped in the pass that made it.
    EXPECT_EQ(added->GetState(), game::Monster::State::Born);
    // Unhooked so that no later removal makes another monster.
    manager()->CreatureDead = nullptr;
    Frames(1);
    EXPECT_EQ(added->GetState(), game::Monster::State::Idle);
}

}  // namespace
