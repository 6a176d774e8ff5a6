// The buff list: group rules, ageing and removal, the damage filter and the kinds' effects.
#include "world/buffs/buff_control.h"

#include <gtest/gtest.h>

#include "tests/support/battle_fixture.h"
#include "world/buffs/buff_kinds.h"
#include "world/skills/skill_base.h"

namespace {

using game::BaseBuff;
using game::Battlefield;
using game::BuffControl;
using testing_support::TestFighter;

// The constructor places one fighter, and control is that fighter's own buff list. Holds still
// answers true for a buff that is marked dead, until an update pass takes it out.
class BuffControlTest : public testing_support::BattleTest {
protected:
    BuffControlTest() {
        holder = PlaceFighter({0, kGround.y, 1});
        control = holder->BuffControl();
    }
    bool Add(int id) { return control->AddBuff(id, holder, nullptr, {}); }
    bool Holds(int id) const { return control->CheckHasSuchBuff(id); }

    TestFighter* holder = nullptr;
    BuffControl* control = nullptr;
};

// Remain is the duration less the age: 10 - 2 = 8 for an untouched buff. When a mixing buff
// absorbs the new one, the duration grows from 10 to 14, so 14 - 2 = 12 remain and the list stays
// at one entry.
TEST_F(BuffControlTest, GroupRulesLookAtTheHeldBuffsFlags) {
    struct Case {
        const char* rule;
        int held, added;
        bool result;
        size_t length;
        float heldDuration, heldRemain;  // right after the add, the held buff 2 s old
        bool heldLives, addedLives;      // after the next update pass
    } cases[] = {
        {"KeepOld refuses", kKeepOld, kKeepOldNew, false, 1, 10, 8, true, false},
        {"IsMix absorbs", kMix, kMixNew, true, 1, 14, 12, true, false},
        {"IsOnlyOne is replaced", kOnlyOne, kOnlyOneNew, true, 2, 10, 8, false, true},
        {"both: marked dead and still absorbs", kBoth, kBothNew, true, 1, 14, 12, false, false},
        {"another group", kPlain, kOtherGroup, true, 2, 10, 8, true, true},
        {"a flag of 2 is false", kFlagTwo, kFlagTwoNew, true, 2, 10, 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Empties the list, so that the buffs of the previous case cannot take part in this one's
        // group rules.
        control->Clear();
        ASSERT_TRUE(Add(c.held));
        Seconds(2);
        EXPECT_EQ(Add(c.added), c.result);
        EXPECT_EQ(control->buffList.size(), c.length);
        // A replaced buff is only marked by the add, so it can still be found here and the length
        // is 2.
        const BaseBuff* held = control->FindEffect(c.held);
        ASSERT_NE(held, nullptr);
        EXPECT_FLOAT_EQ(held->Duration, c.heldDuration);
        EXPECT_FLOAT_EQ(held->Remain(), c.heldRemain);
        // One update pass drops the marked buffs. Only after it do the last two columns of the
        // table apply.
        Frames(1);
        EXPECT_EQ(Holds(c.held), c.heldLives);
        EXPECT_EQ(Holds(c.added), c.addedLives);
    }
}

// After 639 steps 1/64 s is left, and step 640 both ends the buff and removes it. RemoveBuffId
// only sets IsDie, so the buff is still listed until the following pass.
TEST_F(BuffControlTest, AnExpiringBuffLeavesInItsOwnPassAMarkedOneInTheNext) {
    ASSERT_TRUE(Add(kPlain));  // 10 s: 640 steps of 1/64
    Frames(639);
    EXPECT_TRUE(Holds(kPlain));
    Frames(1);
    EXPECT_FALSE(Holds(kPlain));
    ASSERT_TRUE(Add(kPlain));
    control->RemoveBuffId(kPlain);
    EXPECT_TRUE(control->FindEffect(kPlain)->IsDie);
    EXPECT_TRUE(Holds(kPlain));
    Frames(1);
    EXPECT_FALSE(Holds(kPlain));
}

TEST_F(BuffControlTest, EveryBuffEndsOnceWhicheverWayItLeaves) {
    // The gold bonus counts the ends: a second OnDie would take it below 0.
    ASSERT_TRUE(Add(kGoldRush));
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 1);
    // One second more than the buff's 60.
    Seconds(61);
    EXPECT_FALSE(Holds(kGoldRush));
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 0);
    ASSERT_TRUE(Add(kGoldRush));
    control->RemoveBuffId(kGoldRush);
    control->Clear();  // marked, then cleared before its pass
    EXPECT_TRUE(control->buffList.empty());
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 0);
    // Further passes must not run the end a second time for a buff that Clear has already ended.
    Frames(2);
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 0);
    // RemoveEffect takes it out without its end.
    ASSERT_TRUE(Add(kGoldRush));
    // The bonus staying at 1 below shows that OnDie did not run. The second call finds nothing and
    // returns false.
    EXPECT_TRUE(control->RemoveEffect(kGoldRush));
    EXPECT_FALSE(control->RemoveEffect(kGoldRush));
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 1);
}

// AddBuff, RemoveEffect and Clear are each refused during the walk with one logged error, so two
// visited buffs give 2 x 3 = 6. RemoveBuffId leaves the list's length alone and is not refused.
TEST_F(BuffControlTest, TheListCannotChangeWhileItIsWalked) {
    ASSERT_TRUE(Add(kPlain));
    ASSERT_TRUE(Add(kGoldRush));
    int visited = 0;
    control->Foreach([&](BaseBuff& buff) {
        ++visited;
        EXPECT_FALSE(control->AddBuff(kOtherGroup, holder, nullptr, {}));
        EXPECT_FALSE(control->RemoveEffect(buff.ID));
        control->Clear();
        control->RemoveBuffId(kPlain);  // marking is allowed
        return true;
    });
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(control->buffList.size(), 2u);
    EXPECT_TRUE(control->FindEffect(kPlain)->IsDie);
    EXPECT_EQ(log().Count(engine::LogType::Error, "refused while the buff list is walked"), 6);
    // Foreach stops at the first false, visits dead-marked buffs, and ignores a missing function.
    visited = 0;
    // The first visit makes visited 1, and 1 < 1 is false, so the walk ends there although two
    // buffs are held.
    control->Foreach([&](BaseBuff&) { return ++visited < 1; });
    EXPECT_EQ(visited, 1);
    control->Foreach(nullptr);
    // Succeeds only if the walks above have lifted the refusal, the one that stopped early
    // included.
    EXPECT_TRUE(Add(kOtherGroup));  // walk over
}

TEST_F(BuffControlTest, TheShieldTakesWhatItCanAndPassesTheRest) {
    ASSERT_TRUE(Add(kShield));  // 10 points
    // The cast is needed for the points left, remain, which is not the time left that Remain()
    // gives.
    auto* shield = dynamic_cast<game::Defense*>(control->FindEffect(kShield));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(control->OnDamage(4), 0);
    EXPECT_FLOAT_EQ(shield->remain, 6);
    // The shield has 6 left, so 9 - 6 = 3 gets through, and the emptied shield marks itself dead.
    EXPECT_EQ(control->OnDamage(9), 3);
    EXPECT_TRUE(shield->IsDie);
    EXPECT_EQ(control->OnDamage(5), 5);  // the same frame: a marked buff filters nothing
}

// Each buff gets the damage its predecessor left. With invincibility first the shield sees 0 and
// keeps its 10 points; with the shield first it spends 7 of them and 3 are left.
TEST_F(BuffControlTest, InvincibilityAndAShieldFilterInListOrder) {
    ASSERT_TRUE(Add(kInvincible));
    ASSERT_TRUE(Add(kShield));
    EXPECT_EQ(control->OnDamage(7), 0);
    EXPECT_FLOAT_EQ(dynamic_cast<game::Defense*>(control->FindEffect(kShield))->remain, 10);
    control->Clear();
    ASSERT_TRUE(Add(kShield));
    ASSERT_TRUE(Add(kInvincible));
    EXPECT_EQ(control->OnDamage(7), 0);
    EXPECT_FLOAT_EQ(dynamic_cast<game::Defense*>(control->FindEffect(kShield))->remain, 3);
}

// The second gold rush merges into the first: 60 + 60 gives a duration of 120, while Atk stays 1
// and the bonus is not raised again. One end therefore brings the bonus back to 0.
TEST_F(BuffControlTest, TheGoldBonusFollowsTheBuffAndAMergeOnlyAddsTime) {
    ASSERT_TRUE(Add(kGoldRush));
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 1);
    ASSERT_TRUE(Add(kGoldRush));
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 1);
    EXPECT_EQ(control->buffList.size(), 1u);
    EXPECT_FLOAT_EQ(control->FindEffect(kGoldRush)->Duration, 120);
    EXPECT_FLOAT_EQ(control->FindEffect(kGoldRush)->Atk, 1);
    control->Clear();
    EXPECT_FLOAT_EQ(Battlefield::DoudleGold, 0);
}

TEST_F(BuffControlTest, TheTurboHoldsItsStrengthWhileItLives) {
    ASSERT_TRUE(Add(kTurbo));  // Atk 2, 60 s
    Frames(1);
    EXPECT_FLOAT_EQ(Battlefield::Turbo, 2);
    // A value written from outside lasts until the next update pass, where the living buff writes
    // its Atk back.
    Battlefield::Turbo = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(Battlefield::Turbo, 2);
    // Two frames have already run, so this goes 2/64 s past the end of the buff.
    Seconds(60);
    EXPECT_FALSE(Holds(kTurbo));
    EXPECT_FLOAT_EQ(Battlefield::Turbo, 0);
}

// Unlike RemoveBuffId, RemoveBuff leaves a buff without the only-one flag alone. The frame is
// needed because the other one is still listed until the update pass.
TEST_F(BuffControlTest, RemoveBuffTakesOnlyABuffHeldAsTheOnlyOne) {
    ASSERT_TRUE(Add(kPlain));
    ASSERT_TRUE(Add(kOnlyOne));
    control->RemoveBuff(kPlain);
    control->RemoveBuff(kOnlyOne);
    Frames(1);
    EXPECT_TRUE(Holds(kPlain));
    EXPECT_FALSE(Holds(kOnlyOne));
}

TEST_F(BuffControlTest, AnIdWithoutARowOrATypeWithoutAKindMakesNothing) {
    // The counter behind UniqueID moves when a buff is made, so an unchanged value shows that the
    // refusals came before that.
    const int madeBefore = BaseBuff::unique;
    EXPECT_FALSE(Add(999));
    EXPECT_FALSE(Add(kNoKind));
    EXPECT_TRUE(control->buffList.empty());
    EXPECT_EQ(BaseBuff::unique, madeBefore);
    EXPECT_EQ(log().Count(engine::LogType::Error, "no buff 999"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "has type 8, which has no kind"), 1);
}

TEST_F(BuffControlTest, TheKindsHooksAndTheRowCopy) {
    // The counter is static and carries over from buffs made earlier, so it is set back to make
    // the ids 1 and 2 predictable.
    BaseBuff::unique = 0;
    auto speed = BaseBuff::CreateBuff(kQuickSkills);
    auto extra = BaseBuff::CreateBuff(kExtraDamage);
    ASSERT_TRUE(speed && extra);
    EXPECT_EQ(speed->UniqueID, 1);
    EXPECT_EQ(extra->UniqueID, 2);
    EXPECT_FLOAT_EQ(speed->OnSkillCD(2), 1.5f);
    EXPECT_EQ(extra->GetED(7), 4);  // ceil(0.5 x 7)
    // Extra damage does not filter incoming damage, so 9 comes back whole.
    EXPECT_EQ(extra->OnDamage(9), 9);
    EXPECT_EQ(BaseBuff::GetBuffGroupID(kExtraDamage), 7);
    EXPECT_TRUE(extra->Persist);
    EXPECT_FALSE(extra->IsMix);
    EXPECT_EQ(extra->Type, 7);
    EXPECT_FLOAT_EQ(extra->Duration, 120);
    // The remaining time is capped at the duration: 200 becomes 120, while 20 is taken as it is.
    extra->ModifyRemainTime(200);
    EXPECT_FLOAT_EQ(extra->Remain(), 120);
    extra->ModifyRemainTime(20);
    EXPECT_FLOAT_EQ(extra->Remain(), 20);
    ASSERT_TRUE(Add(kExtraDamage));
    ASSERT_TRUE(Add(kQuickSkills));
    // Quick skills adds nothing to the extra damage, so the list's total equals the single buff's
    // 4.
    EXPECT_EQ(control->GetED(7), 4);
}

TEST_F(BuffControlTest, AnEffectIsShownAtTheRootOnceAndHandedBackAtTheEnd) {
    // Moved before the add, so the effect has to be placed where the holder stands at that moment,
    // not where it was created.
    holder->transform()->SetPosition({4, kGround.y, 2});
    ASSERT_TRUE(Add(kInvincible));
    const BaseBuff* buff = control->FindEffect(kInvincible);
    ASSERT_TRUE(buff->effect);
    EXPECT_TRUE(buff->effect->activeInHierarchy());
    EXPECT_EQ(buff->effect->transform()->position(), (engine::Vector3{4, kGround.y, 2}));
    holder->transform()->SetPosition({-4, kGround.y, 2});  // it does not follow
    EXPECT_EQ(buff->effect->transform()->position(), (engine::Vector3{4, kGround.y, 2}));
    Seconds(10);
    EXPECT_FALSE(Holds(kInvincible));
    // No used object left in the pool means that the effect was returned when the buff ended.
    EXPECT_EQ(game::ResourcesBuilder::Instance()->FindPool(kSpark)->UsedCount(), 0u);
}

}  // namespace

namespace {

class BuffAskTest : public testing_support::BattleTest {};

// Keeps the question and the deed in step: the same expected value is checked against both calls.
TEST_F(BuffAskTest, CanAddBuffAnswersWhatAddBuffWouldDo) {
    TestFighter* holder = PlaceFighter({0, kGround.y, 1});
    game::BuffControl* control = holder->BuffControl();
    struct Case {
        const char* what;
        int held;  // 0: none
        int asked;
        bool can;
    } cases[] = {
        {"nothing held", 0, kPlain, true},
        {"no row", 0, 999, false},
        {"a type without a kind", 0, kNoKind, false},
        {"a held keep-old of the group", kKeepOld, kKeepOldNew, false},
        {"a held mixing buff absorbs it", kMix, kMixNew, true},
        {"another group", kKeepOld, kOtherGroup, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control->Clear();
        if (c.held) {
            ASSERT_TRUE(control->AddBuff(c.held, holder, nullptr, {}));
        }
        // Asked before the add, because AddBuff changes the list that the answer depends on.
        EXPECT_EQ(control->CanAddBuff(c.asked), c.can);
        EXPECT_EQ(control->AddBuff(c.asked, holder, nullptr, {}), c.can);
    }
}

// The skill's own cooldown of 4 comes back unchanged from an empty list and as 3 with quick skills
// held. A null skill gives 0.
TEST_F(BuffAskTest, ASkillsCooldownPassesThroughEveryBuff) {
    TestFighter* holder = PlaceFighter({0, kGround.y, 1});
    game::BuffControl* control = holder->BuffControl();
    game::SkillConfig row;
    row.cd = 4;
    auto* skill = engine::GameObject::Create("skill")->AddComponent<game::SkillBase>();
    skill->Init(&row, nullptr, game::ObjectGroup::Hero);
    EXPECT_FLOAT_EQ(control->GetSkillCD(skill), 4);
    control->AddBuff(kQuickSkills, holder, nullptr, {});
    EXPECT_FLOAT_EQ(control->GetSkillCD(skill), 3);
    EXPECT_FLOAT_EQ(control->GetSkillCD(nullptr), 0);
}

}  // namespace
