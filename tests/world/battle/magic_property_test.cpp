// The rebirth bonuses of the world scene on the fixture tables: Begin over the chosen attributes, Modify's
// levels (the bad ones included), RebornChange and the once-a-second castle heal.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "tests/support/world_fixture.h"
#include "world/battle/magic_property.h"

namespace {

using game::MagicProperty;
using game::MsgArg;
using game::MsgType;

// The bonuses are static members of MagicProperty, while the object that sets them belongs to the
// booted world. Saved levels take effect only when something applies them: GameStart, a
// RebornChange message or a direct Modify.
class MagicPropertyTest : public testing_support::WorldTest {
protected:
    MagicPropertyTest() { Save(0, 1000); }
    MagicProperty* magic() { return MagicProperty::Instance(); }
};

TEST_F(MagicPropertyTest, TheSceneHoldsItAndBeginAppliesEveryChosenAttribute) {
    Boot();
    EXPECT_EQ(magic()->gameObject()->name(), "MagicProperty") << "the world scene's own";
    EXPECT_EQ(MagicProperty::GoldTurbo, 0) << "0 until set";
    player().SaveRebornBuffList({1, 2, 3, 4, 5});
    for (int id = 1; id <= 5; ++id)
        player().SetRebornLevel(id, id == 5 ? 0 : 3);
    Start();  // GameStart begins them
    // Table values are thousandths: level 3 of attribute 1 is 150, which gives 0.15.
    EXPECT_FLOAT_EQ(MagicProperty::GoldTurbo, 0.15f);
    EXPECT_FLOAT_EQ(MagicProperty::MinerTurbo, 0.15f);
    EXPECT_FLOAT_EQ(MagicProperty::SkillHurt, 0.15f);
    EXPECT_FLOAT_EQ(MagicProperty::Heal, 0.03f);
    EXPECT_EQ(MagicProperty::DiamondTurbo, 0) << "level 0 leaves it";
}

TEST_F(MagicPropertyTest, ModifyUsesTheSavedLevelAndChangesNothingForLevel0OrNoRow) {
    Boot();
    struct Case {
        int id;
        int level;
        float before;
        float after;
        bool logged;
    };
    // Attribute 1 ([50, 100, 150]): each level, 0 and a negative level leave the value, a level past the
    // values takes the last one with a log line. Id 7 has no row.
    const std::vector<Case> cases{{1, 1, 0, 0.05f, false},     {1, 3, 0, 0.15f, false},
                                  {1, 0, 0.07f, 0.07f, false}, {1, -4, 0.07f, 0.07f, false},
                                  {1, 9, 0, 0.15f, true},      {7, 2, 0.07f, 0.07f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " level " << c.level);
        // The starting value is written by hand so that "unchanged" can be told from "set to 0";
        // 0.07 matches none of attribute 1's results, 0.05, 0.1 and 0.15.
        MagicProperty::GoldTurbo = c.before;
        player().SetRebornLevel(c.id, c.level);
        // Cleared for each case, so the count below covers this Modify alone.
        log().Clear();
        magic()->Modify(c.id);
        EXPECT_FLOAT_EQ(MagicProperty::GoldTurbo, c.after);
        EXPECT_EQ(log().Count(engine::LogType::Warning, "above its 3 values"), c.logged ? 1 : 0);
        EXPECT_EQ(player().GetRebornLevel(c.id), c.level) << "the stored level is not rewritten";
    }
}

TEST_F(MagicPropertyTest, RebornChangeReappliesThatAttributeOnly) {
    Boot();
    player().SetRebornLevel(1, 3);
    player().SetRebornLevel(3, 3);
    magic()->Modify(1);
    magic()->Modify(3);
    player().SetRebornLevel(1, 1);
    player().SetRebornLevel(3, 1);
    // Both saved levels have dropped to 1, but the message names only attribute 3. SkillHurt
    // follows to 0.05, and GoldTurbo keeps the 0.15 of its old level.
    Send(MsgType::RebornChange, {MsgArg(3)});
    EXPECT_FLOAT_EQ(MagicProperty::SkillHurt, 0.05f);
    EXPECT_FLOAT_EQ(MagicProperty::GoldTurbo, 0.15f);
    // Switched off, it no longer listens.
    magic()->SetEnabled(false);
    player().SetRebornLevel(3, 2);
    Send(MsgType::RebornChange, {MsgArg(3)});
    EXPECT_FLOAT_EQ(MagicProperty::SkillHurt, 0.05f);
}

TEST_F(MagicPropertyTest, TheHealGivesACastleOf2000TwentyOncePerWholeGameSecond) {
    player().SetBattlefieldLevel(2);
    player().SaveRebornBuffList({4});
    player().SetRebornLevel(4, 1);
    Boot();
    Start();
    ASSERT_FLOAT_EQ(MagicProperty::Heal, 0.01f);
    ASSERT_EQ(castle()->MaxHP(), 2000);
    // Leaves 1000 hit points of room, so no heal of 20 (1 % of 2000) is cut short at the maximum.
    castle()->OnInjured(1000);
    std::set<int> healedSeconds;
    int heals = 0;
    for (int i = 0; i < 10; ++i) {
        const int before = castle()->HP();
        // A step of 0.4 seconds is shorter than the heal's period, so one step can hold no more
        // than one heal, and a gain of 40 would be an error.
        Step(1, 0.4);
        const int gained = castle()->HP() - before;
        if (gained == 0) continue;
        EXPECT_EQ(gained, 20);
        ++heals;
        // The small subtraction puts a time that lands on a whole second into the second just
        // ended: 2.0 counts as 1. The set then refuses a second heal in the same one.
        const int second = static_cast<int>(std::floor(engine::Time::time() - 1e-4f));
        EXPECT_TRUE(healedSeconds.insert(second).second) << "two heals in game second " << second;
    }
    // Ten steps make 4 seconds; the bounds leave one heal either way for where in a second the
    // steps begin.
    EXPECT_GE(heals, 3);
    EXPECT_LE(heals, 5);
}

TEST_F(MagicPropertyTest, TheHealAlsoRunsOnAFallenCastle) {
    player().SaveRebornBuffList({4});
    player().SetRebornLevel(4, 1);
    Boot();
    Start();
    KillCastle();
    Frame();
    ASSERT_EQ(player().GetPlayerState(), -1);
    // One and a half seconds is sure to hold a full heal period. At 1 % of 1000 each heal adds 10,
    // so the total stays a multiple of 10.
    Seconds(1.5);
    EXPECT_GT(castle()->HP(), 0);
    EXPECT_EQ(castle()->HP() % 10, 0) << "whole heals of 1 % of 1000";
}

}  // namespace
