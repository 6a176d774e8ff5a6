// Creatures: walking on the ground plane, the approach point, death, the damage number and the drawn
// position.
#include "world/battle/creature.h"

#include <gtest/gtest.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/ui/graphic.h"
#include "tests/support/battle_fixture.h"

namespace {

using engine::Vector3;
using game::ObjectGroup;
using testing_support::TestFighter;

// Tests a single creature placed by the battle fixture, outside any wave: movement, facing,
// approach point, death, damage display and drawing. Calls such as MoveToTarget and Dead act at
// once, while buffs, animation and the skeleton's place need frames to run, so tests advance time
// between acting and looking. Ground positions use x and z, and the drawn position lifts y by
// depth. Positions and directions that carry rounding are compared per component within a small
// tolerance, others exactly.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CreatureTest : public testing_support::BattleTest {
protected:
    static constexpr float kY = kGround.y;
};

TEST_F(CreatureTest, ATargetWithinTheSnapDistanceIsReachedAndReportedInTheSameStep) {
    TestFighter* unit = PlaceFighter({0, kY, 1}, ObjectGroup::Hero, 100, kUnit, 0.1f);
    Frames(1);
    // One step is 0.1 / 64; the 0.0035 left is within squared distance 1e-4, so it snaps.
    const Vector3 target{0.005f, kY + 7, 1};
    // The target lies 7 above the ground, so it counts as reached only if height is left out of
    // the distance.
    EXPECT_TRUE(unit->MoveToTarget(target));
    EXPECT_EQ(unit->transform()->position(), (Vector3{0.005f, kY, 1}));
}

TEST_F(CreatureTest, AStepStaysOnTheGroundAndFacesAlongTheWayLeftMirrored) {
    // Starts 3 above the ground, so the first step must also bring the unit down to it.
    TestFighter* unit = PlaceFighter({0, kY + 3, 1}, ObjectGroup::Hero, 100, kUnit, 2);
    Frames(1);
    EXPECT_FALSE(unit->MoveToTarget({5, kY + 9, 1}));
    Vector3 at = unit->transform()->position();
    EXPECT_FLOAT_EQ(at.y, kY);
    EXPECT_GT(at.x, 0);
    ExpectNear(unit->transform()->right(), Vector3::right());
    // This way also leads deeper, to z 3, yet the facing below is exactly left: only the sign
    // along x decides it.
    EXPECT_FALSE(unit->MoveToTarget({-5, 0, 3}));
    at = unit->transform()->position();
    EXPECT_FLOAT_EQ(at.y, kY);
    ExpectNear(unit->transform()->right(), Vector3::left());
    // Facing left is a half turn about up: the shooting point, 0.3 ahead, now lies to the left.
    EXPECT_NEAR(unit->Shoot()->position().x, at.x - 0.3f, 1e-5f);
}

TEST_F(CreatureTest, TheApproachPointKeepsToTheFightRangeAndItsOwnSide) {
    // A standing distance of 2 from a target at x 0 offers the points -2 and 2. In the first case
    // 2 lies beyond the right limit of 0.4, so the unit goes to -2 and faces right.
    struct Case {
        const char* what;
        float left, right, own;  // fight range and own x; the target stands at x 0
        float x;
        bool facesRight;
    } cases[] = {
        {"left side only", -10, 0.4f, -5, -2, true},
        {"right side only", -0.4f, 10, 5, 2, false},
        {"both, target left of the searcher", -10, 10, 3, 2, false},
        {"both, target right of the searcher", -10, 10, -3, -2, true},
        {"both, searcher already inside its side", -10, 10, -1, -1, false},
        {"neither: onto the target", -0.2f, 0.2f, 5, 0, false},
    };
    TestFighter* target = PlaceFighter({0, kY, 1.5f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFighter* unit = PlaceFighter({c.own, kY, 1}, ObjectGroup::Hero);
        unit->FightRange = {c.left, c.right};
        Vector3 facing;
        const Vector3 point = unit->GetTargetPos(target, 2, 0.4f, facing);
        // Depth comes from the target (1.5), not from the searcher (1), so the two end up on the
        // same line.
        EXPECT_EQ(point, (Vector3{c.x, kY, 1.5f}));
        EXPECT_EQ(facing, c.facesRight ? Vector3::right() : Vector3::left());
        engine::Object::Destroy(unit->gameObject());
        // Destruction is completed during a frame; running one removes this unit before the next
        // case places its own.
        Frames(1);
    }
}

TEST_F(CreatureTest, TheFightRangeIsOpen) {
    TestFighter* unit = PlaceFighter({2, kY, 1});
    // The unit stands exactly at x 2, first as the right limit and then as the left one. Neither
    // counts as inside.
    unit->FightRange = {-1, 2};
    EXPECT_FALSE(unit->IsInFightRange());
    unit->FightRange = {2, 3};
    EXPECT_FALSE(unit->IsInFightRange());
    unit->FightRange = {1.9f, 2.1f};
    EXPECT_TRUE(unit->IsInFightRange());
}

TEST_F(CreatureTest, DeathEndsEveryBuffOnceLeavesTheSearchesAndMarksTheCreatureWhenDieCompletes) {
    TestFighter* unit = PlaceFighter({0, kY, 1});
    // Both buffs act on static Battlefield values, so an end that is missed or run twice shows
    // there.
    ASSERT_TRUE(unit->BuffControl()->AddBuff(kGoldRush, unit, nullptr, {}));
    ASSERT_TRUE(unit->BuffControl()->AddBuff(kStopMonsters, unit, nullptr, {}));
    Frames(1);
    ASSERT_FLOAT_EQ(game::Battlefield::DoudleGold, 1);
    ASSERT_TRUE(game::Battlefield::StopMonsterCreate);
    // The buffs are ended inside this call, since everything up to the "die" check is read without
    // another frame.
    unit->Dead();
    EXPECT_TRUE(unit->BuffControl()->buffList.empty());
    EXPECT_FLOAT_EQ(game::Battlefield::DoudleGold, 0);
    EXPECT_FALSE(game::Battlefield::StopMonsterCreate);
    EXPECT_EQ(game::ResourcesBuilder::Instance()->FindPool(kSpark)->UsedCount(), 0u);
    // On layer 0 the collider no longer matches the layers that searches look on.
    EXPECT_EQ(unit->collider->gameObject()->layer(), 0);
    EXPECT_EQ(unit->Animation()->CurrentAnimationName(), "die");
    Seconds(0.7);
    // The animation ends between 0.7 and 0.8 s; until then the creature must not be handed over
    // for removal.
    EXPECT_FALSE(unit->IsDestroy);
    Seconds(0.1);
    EXPECT_TRUE(unit->IsDestroy);
    // The handler takes itself off, so a later completion cannot run the death a second time.
    EXPECT_EQ(unit->Animation()->state()->GetCurrent(0)->completeHandlerCount(), 0u);
    Seconds(1);
    EXPECT_FLOAT_EQ(game::Battlefield::DoudleGold, 0);  // no second OnDie
}

TEST_F(CreatureTest, NoCreatureDiesForEver) {
    // A rig without "die" plays the empty animation, which completes at the next update.
    TestFighter* noDie = PlaceFighter({0, kY, 1}, ObjectGroup::Monster, 100, kUnitWithoutDie);
    noDie->Dead();
    EXPECT_FALSE(noDie->IsDestroy);
    Frames(1);
    EXPECT_TRUE(noDie->IsDestroy);
    EXPECT_EQ(log().Count(engine::LogType::Error, "has no animation \"die\""), 1);
    // Without an animation state nothing can complete: marked at once.
    TestFighter* bare = PlaceFighter({2, kY, 1});
    bare->ani = nullptr;
    bare->Dead();
    EXPECT_TRUE(bare->IsDestroy);
}

TEST_F(CreatureTest, AKillingBlowShowsTheHitPointsLostAtTheHudFacingRightForOneSecond) {
    TestFighter* unit = PlaceFighter({1, kY, 1.5f}, ObjectGroup::Monster, 30);
    // Turned left on purpose: the word must keep an unrotated pose, or its digits would appear
    // mirrored.
    unit->transform()->SetRight(Vector3::left());
    Frames(1);
    const Vector3 hud = unit->HUD()->position();
    const float now = engine::Time::time();
    int injured = 0;
    // Counts the call only when it passes this very unit, so 1 proves both the number of calls and
    // the argument.
    unit->Injured = [&](game::Creature* c) { injured += c == unit; };
    unit->OnInjured(500);
    EXPECT_EQ(injured, 1);
    ASSERT_EQ(effects().size(), 1u);
    const game::EffectInfo& word = effects().back();
    EXPECT_EQ(word.path, game::Creature::kAtkInfoEffect);
    EXPECT_EQ(word.effect->position(), hud);
    EXPECT_EQ(word.effect->rotation(), engine::Quaternion::identity());
    EXPECT_FLOAT_EQ(word.recycleTime, now + 1);
    EXPECT_FALSE(word.parent);
    // The blow was 500 but only 30 hit points were left, so the word shows what was really lost.
    EXPECT_EQ(word.effect->gameObject()->GetComponentInChildren<engine::Text>(true)->text, "-30");
    EXPECT_TRUE(unit->IsDead());
}

TEST_F(CreatureTest, AfterTheFramesUpdatesTheSkeletonStandsAtTheDrawnPosition) {
    TestFighter* unit = PlaceFighter({3, kY, 1.5f});
    Frames(1);
    // Drawn height is the ground's y plus the depth beyond the ground's z times the factor; x and
    // z pass through unchanged.
    ExpectNear(unit->Animation()->transform()->position(), {3, kY + (1.5f - kGround.z) * kFactor, 1.5f});
    EXPECT_EQ(unit->Animation()->transform()->position(), game::GameHelp::ConvertCoord3To2({3, kY, 1.5f}));
    unit->MoveToTarget({-4, kY, 0.5f});
    // The move changed only the unit itself; the skeleton catches up in this frame, after the
    // updates.
    Frames(1);
    EXPECT_EQ(unit->Animation()->transform()->position(),
              game::GameHelp::ConvertCoord3To2(unit->transform()->position()));
}

TEST_F(CreatureTest, InitFindsTheNamedNodesAndLeavesSetOnesAlone) {
    TestFighter* unit = PlaceFighter({0, kY, 1});
    engine::Transform* self = unit->transform();
    EXPECT_EQ(unit->HUD(), self->Find("root/hud"));
    EXPECT_EQ(unit->Shoot(), self->Find("root/shoot"));
    EXPECT_EQ(unit->AttackedNode(), self->Find("hit"));
    EXPECT_EQ(unit->AttackedPos(), self->Find("hit")->position());
    EXPECT_EQ(unit->Root(), self);
    EXPECT_EQ(unit->Animation(), self->Find("root")->gameObject()->GetComponent<engine::SkeletonAnimation>());
    EXPECT_EQ(unit->renderer.get(), self->Find("root")->gameObject()->GetComponent<engine::SpriteRenderer>());
    EXPECT_EQ(unit->collider.get(), self->Find("body")->gameObject()->GetComponent<engine::BoxCollider>());
    ASSERT_NE(unit->BuffControl(), nullptr);
    game::BuffControl* control = unit->BuffControl();
    // Presets one node, and the second Init below must keep it while still clearing the destroy
    // mark.
    unit->hud = self->Find("hit");
    unit->IsDestroy = true;
    unit->Init();
    EXPECT_EQ(unit->HUD(), self->Find("hit"));
    EXPECT_EQ(unit->BuffControl(), control);
    // A second Init must reuse the buff component, because two of them would each run their own
    // list.
    EXPECT_EQ(unit->gameObject()->GetComponents<game::BuffControl>().size(), 1u);
    EXPECT_FALSE(unit->IsDestroy);
    unit->Hide();
    EXPECT_FALSE(unit->renderer->enabled());
}

}  // namespace
