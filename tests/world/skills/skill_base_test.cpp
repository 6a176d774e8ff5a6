// The skill base: the side mask, box selection, hits, interval damage, the base step, the arrow fan and
// sub-skill spawning, the registry.
#include "world/skills/skill_base.h"

#include <gtest/gtest.h>

#include "data/tables/game_other_config.h"
#include "tests/world/skills/skill_fixture.h"

namespace {

using engine::Vector3;
using game::ObjectGroup;
using game::SelectTargets;
using game::SkillBase;
using game::SkillData;
using testing_support::ExpectNear;
using testing_support::TestFighter;

// Exercises SkillBase by itself, with no caster and no factory around it. A test edits the shared
// row and asset, lets Bare build a skill on them, then either calls the skill's methods directly
// or runs frames and watches the fighters' hit points. Bare does not register what it makes, so a
// test that must see a skill end adds it to the manager's list and waits for the count to fall to
// 0. The last tests need no fighters: they check the arithmetic of the arrow fan and of the
// ballistic launch.
class SkillBaseTest : public testing_support::SkillTest {
protected:
    // An attack of 10 is what takes a fighter from 100 to 90 and from 1000 to 990 in the hit tests
    // below.
    SkillBaseTest() { row.atk = 10, row.num = 5, row.speed = 5, row.cd = 1; }

    // A bare skill of the asset on its own object at `at`.
    SkillBase* Bare(SkillData* data, Vector3 at = {0, kGround.y, 1}, ObjectGroup group = ObjectGroup::Hero) {
        auto* go = engine::GameObject::Create("bare");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<SkillBase>();
        // Init gets the addresses of row and asset, so a test may go on editing them after this
        // call: the selection test changes row.num between two calls on the same skill.
        s->Init(&row, data, group);
        return s;
    }

    game::SkillConfig row;
    SkillData asset;
};

TEST_F(SkillBaseTest, TheMaskFollowsTheTargetSideAndOwnGroup) {
    // The masks are single layer bits: 0x800 is 1 << 11, and 0x600 is 1 << 9 with 1 << 10. Groups
    // 9 and 10 thus form one side and 11 the other. A target value of 8 gives the opposite side, 2
    // gives the caster's own. Both bits together (10), neither of them (1) or a group of no side
    // (12) give 0, which finds nobody.
    struct Case {
        int targets, group, mask;
    } cases[] = {{8, 9, 0x800},  {8, 10, 0x800}, {8, 11, 0x600}, {2, 9, 0x600}, {2, 10, 0x600},
                 {2, 11, 0x800}, {10, 9, 0},     {1, 9, 0},      {8, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targets << ", " << c.group);
        asset.targetGroup = static_cast<SelectTargets>(c.targets);
        EXPECT_EQ(Bare(&asset, {}, static_cast<ObjectGroup>(c.group))->GetMask(), c.mask);
    }
}

TEST_F(SkillBaseTest, TheInspectorPredicatesFollowTheFlagsAndAMainAssetHidesTheVirtualOnes) {
    // Rows two and four have the same flags and effect; the main asset in row four turns the first
    // four answers to false, while sub, effect and check still follow the type and hitEffect.
    struct Case {
        bool main, obstructEnd, flyEnd;
        game::EventType type;
        const char* hitEffect;
        bool method, showFlyEnd, showObstruct, autoDestory, sub, effect, check;
    } cases[] = {
        {false, true, false, game::EventType::Damage, "", true, false, true, true, false, false, false},
        {false, false, false, game::EventType::SubSkill, "x", true, true, true, true, true, true, true},
        {false, false, true, game::EventType::SubLink, "", true, true, false, true, true, false, false},
        {true, false, false, game::EventType::MulArcher, "x", false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        game::MainSkillData main;
        SkillData plain;
        // The reference to the base matters: the main asset's different answers have to come
        // through virtual calls.
        SkillData& a = c.main ? main : plain;
        a.obstructEnd = c.obstructEnd, a.flyEnd = c.flyEnd, a.type = c.type, a.hitEffect = c.hitEffect;
        EXPECT_EQ(a.ShowFlyMethod(), c.method);
        EXPECT_EQ(a.ShowFlyEnd(), c.showFlyEnd);
        EXPECT_EQ(a.ShowObstructEnd(), c.showObstruct);
        EXPECT_EQ(a.ShowAutoDestory(), c.autoDestory);
        EXPECT_EQ(a.ShowSub(), c.sub);
        EXPECT_EQ(a.ShowHitEffect(), c.effect);
        EXPECT_EQ(a.ShowCheck(), c.check);
    }
}

TEST_F(SkillBaseTest, BoxSelectTakesTheFirstAttackableInResultOrderUpToNum) {
    std::vector<TestFighter*> m(4);
    for (int i = 0; i < 4; ++i)
        m[static_cast<size_t>(i)] = PlaceFighter({0.1f * static_cast<float>(i), kGround.y, 1});
    m[1]->attackable = false;
    SkillBase* s = Bare(&asset);
    // The list starts with an entry in it, so that a num of 0 proves the list is cleared and not
    // just left alone.
    std::vector<game::BaseObject*> list{m[0]};
    row.num = 0;
    s->BoxSelect(list);
    EXPECT_TRUE(list.empty());
    row.num = 2;
    s->BoxSelect(list);
    // m[1] stands in the box but cannot be attacked. It does not use up one of the two places, so
    // m[2] moves up.
    EXPECT_EQ(list, (std::vector<game::BaseObject*>{m[0], m[2]}));
    // Outside the box, or on the caster's own side: not found.
    PlaceFighter({5, kGround.y, 1});
    PlaceFighter({0, kGround.y, 1}, ObjectGroup::Hero);
    row.num = 10;
    s->BoxSelect(list);
    EXPECT_EQ(list, (std::vector<game::BaseObject*>{m[0], m[2], m[3]}));
}

TEST_F(SkillBaseTest, WithoutRepeatATargetIsTakenOnceUntilItWasUnattackableAtASelection) {
    TestFighter* m = PlaceFighter({0, kGround.y, 1});
    asset.useRepeatSelect = false;
    SkillBase* s = Bare(&asset);
    std::vector<game::BaseObject*> list;
    s->BoxSelect(list);
    EXPECT_EQ(list.size(), 1u);
    s->BoxSelect(list);
    EXPECT_TRUE(list.empty());
    // A selection made while the target cannot be attacked drops it from the record, and that is
    // what lets the selection after it take the target again.
    m->attackable = false;
    s->BoxSelect(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(s->Record().empty());
    m->attackable = true;
    s->BoxSelect(list);
    EXPECT_EQ(list.size(), 1u);
    // With repeats the same target comes every time.
    asset.useRepeatSelect = true;
    s->BoxSelect(list);
    s->BoxSelect(list);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(SkillBaseTest, OfMoreThan99OverlapsOnly99AreLookedAt) {
    // The 120 fighters span 0.119 units, so the whole crowd overlaps the box and its size cannot
    // be the limit.
    for (int i = 0; i < 120; ++i)
        PlaceFighter({0.001f * static_cast<float>(i), kGround.y, 1});
    // Set far above the crowd, so that num is not what stops the count at 99.
    row.num = 500;
    SkillBase* s = Bare(&asset);
    std::vector<game::BaseObject*> list;
    s->BoxSelect(list);
    EXPECT_EQ(list.size(), 99u);
}

TEST_F(SkillBaseTest, AHitPlaysTheEffectAndSoundThenInjures) {
    TestFighter* m = PlaceFighter({0, kGround.y, 1});
    asset.hitEffect = kSpark;
    asset.hitEffectTime = 0.5f;
    // The skill stands at depth 2 and the target at 1, which tells the two apart: the effect must
    // appear at the skill's place while hanging on the target's node.
    SkillBase* s = Bare(&asset, {0, kGround.y, 2});
    s->HitObject(m);
    EXPECT_EQ(m->hp, 90);
    ASSERT_EQ(EffectsOf(kSpark), 1);
    const game::EffectInfo& e =
        *std::find_if(effects().begin(), effects().end(), [](const auto& x) { return x.path == kSpark; });
    ExpectNear(e.pos, game::GameHelp::ConvertCoord3To2({0, kGround.y, 2}));
    EXPECT_EQ(e.parent.get(), m->AttackedNode());
}

TEST_F(SkillBaseTest, IntervalDamageHitsFromTheFirstFrameSpacedAndCompletesWhenItsTimeIsOut) {
    TestFighter* m = PlaceFighter({0, kGround.y, 1}, ObjectGroup::Monster, 1000);
    // An obstructing skill would end at its first find and never reach a second interval.
    asset.obstructEnd = false;
    asset.damageTime = 2;
    asset.damageInterval = 0.2f;
    Seconds(10);  // now = 10
    SkillBase* s = Bare(&asset);
    manager()->skills.emplace_back(s);
    std::vector<float> hitTimes;
    int last = m->hp;
    bool gone = false;
    float goneAt = 0;
    // Three seconds are watched for a damageTime of two, so a hit after the end would show up in
    // the count.
    for (int f = 0; f < 64 * 3; ++f) {
        Frames(1);
        if (m->hp != last) hitTimes.push_back(engine::Time::time());
        last = m->hp;
        if (!gone && manager()->Count() == 0) {
            gone = true;
            goneAt = engine::Time::time();
        }
    }
    ASSERT_FALSE(hitTimes.empty());
    EXPECT_NEAR(hitTimes.front(), 10 + kStep, 1e-4);
    for (size_t i = 1; i < hitTimes.size(); ++i)
        EXPECT_GE(hitTimes[i] - hitTimes[i - 1], 0.2f - 1e-4f);
    // 0.2 s is 12.8 frames of 1/64 s, so a hit comes every 13th frame: 1, 14, 27 and so on to 118,
    // which makes ten. The next would be frame 131, after the skill has gone.
    EXPECT_EQ(hitTimes.size(), 10u);
    // 2 s of frame time counted down from the first frame: gone on frame 128.
    EXPECT_TRUE(gone);
    EXPECT_NEAR(goneAt, 10 + 128 * kStep, 1e-4);
    EXPECT_LE(hitTimes.back(), goneAt);
}

TEST_F(SkillBaseTest, TheObstructingStepLooksEveryTenthSecondAndEndsOnItsFirstFind) {
    asset.obstructEnd = true;
    SkillBase* s = Bare(&asset);
    manager()->skills.emplace_back(s);
    // A look sets the next one 0.1 s ahead: frames 1, 8, 15, ... 64 of 1/64 s.
    int looks = 0;
    // Nobody is there to be hit yet, so a look is recognised by the change it makes to lastTime.
    float last = s->lastTime;
    for (int f = 0; f < 64; ++f) {
        Frames(1);
        looks += s->lastTime != last;
        last = s->lastTime;
    }
    EXPECT_EQ(looks, 10);
    TestFighter* m = PlaceFighter({0, kGround.y, 1}, ObjectGroup::Monster, 1000);
    // After the look on frame 64 the next is due on frame 71, so seven frames are just enough to
    // reach it.
    Frames(7);
    EXPECT_EQ(m->hp, 990);
    EXPECT_EQ(manager()->Count(), 0);
    Frames(16);
    EXPECT_EQ(m->hp, 990);
}

TEST_F(SkillBaseTest, AFlyEndSkillsBaseStepDoesNothing) {
    TestFighter* m = PlaceFighter({0, kGround.y, 1}, ObjectGroup::Monster, 1000);
    asset.flyEnd = true;
    asset.obstructEnd = false;
    SkillBase* s = Bare(&asset);
    Frames(64);
    EXPECT_EQ(m->hp, 1000);
    // lastTime still at its start value shows that no look was made at all, not merely that none
    // found a target.
    EXPECT_FLOAT_EQ(s->lastTime, 0);
}

TEST_F(SkillBaseTest, TheFanTurnsBothWaysFromTheLaunchAndKeepsItFirst) {
    asset.angle = 20;
    SkillBase* s = Bare(&asset);
    const Vector3 v{3, 4, 0};
    auto turned = [&](float degrees) {
        return (engine::Quaternion::AngleAxis(degrees, {0, 0, 1}) * v).normalized();
    };
    // Indexed by count, each row holds the angles expected after the launch itself. Counts 0 and 1
    // both give the launch alone; from there the sides alternate, and the angle grows by 20 after
    // each pair.
    const std::vector<std::vector<float>> wanted = {
        {}, {}, {20}, {20, -20}, {20, -20, 40}, {20, -20, 40, -40}};
    for (int count = 0; count <= 5; ++count) {
        SCOPED_TRACE(count);
        std::vector<Vector3> list;
        s->GetForward(v, count, list);
        ASSERT_EQ(list.size(), wanted[static_cast<size_t>(count)].size() + 1);
        // The launch has length 5 and must come back unchanged, while the turned directions have
        // length 1.
        EXPECT_EQ(list[0], v);
        for (size_t i = 1; i < list.size(); ++i)
            ExpectNear(list[i], turned(wanted[static_cast<size_t>(count)][i - 1]));
    }
}

TEST_F(SkillBaseTest, TheBallisticLaunchAndItsGuard) {
    Vector3 launch;
    // Ten units at a speed of 5 take 2 s. To be level again under a pull of -5, the upward speed
    // must be 5: 5 * 2 - 0.5 * 5 * 2 * 2 = 0.
    ASSERT_TRUE(SkillBase::Ballistic({10, 0, 0}, 5, -5, launch));
    ExpectNear(launch, {5, 5, 0});
    // Without horizontal distance, or with a speed of 0 as in the next line, there is no usable
    // flight time to divide by, so the answer is false.
    EXPECT_FALSE(SkillBase::Ballistic({0, 3, 0}, 5, -5, launch));
    EXPECT_FALSE(SkillBase::Ballistic({10, 0, 0}, 0, -5, launch));
}

}  // namespace
