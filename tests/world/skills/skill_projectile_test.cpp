// The flights: straight, homing and ballistic, their ends, their depth, and the one finish call.
#include "world/skills/skill_projectile.h"

#include <gtest/gtest.h>

#include "data/tables/game_other_config.h"
#include "tests/world/skills/skill_fixture.h"

namespace {

using engine::Vector3;
using game::ObjectGroup;
using testing_support::TestFighter;

// Shared rig for the flight tests: it supplies one caster, a launcher that hooks the end of a
// flight, and a fixed time step. The hook fills the fields below, so a test launches, ticks until
// `finishes` changes, then reads where and how the flight ended.
class ProjectileTest : public testing_support::SkillTest {
protected:
    // A sixteenth is exact in binary, so travel adds up without rounding: at speed 10 a frame
    // covers exactly 0.625, and 24 frames exactly 15.
    static constexpr double kDt = 1.0 / 16.0;

    ProjectileTest() { hero = Caster({0, kGround.y, 1}); }

    // A sub skill of the skill `id` (its projectile by the sub asset) launched from `from` along `dir`,
    // aimed at `aim`, with a finish counter.
    game::SubSkill* Launch(int id, Vector3 from, Vector3 dir, Vector3 aim,
                           game::BaseObject* target = nullptr) {
        game::MainSkill* main = manager()->CreateMainSkill(id, hero);
        main->SelectPos = aim;
        main->SelectObject = target;
        game::SubSkill* sub = manager()->CreateSubSkill(main, from, dir);
        // Throws because a fatal gtest assertion works only in a function returning void, and this
        // one returns the sub skill.
        if (!sub || !sub->projectile) throw std::runtime_error("no flight");
        auto previous = sub->projectile->FinishCallback;
        // Wraps the callback already installed instead of replacing it, so the normal end of the
        // flight still runs. The readings are taken before `previous` is called, so nothing it
        // does to the flight can alter them.
        sub->projectile->FinishCallback = [this, previous](game::SkillProjectile* p) {
            ++finishes;
            enabledAtFinish = p->enabled();
            finishAt = p->transform()->position();
            // Without an owner or a root, `rootAt` keeps its earlier value.
            if (auto* o = p->Owner(); o && o->Root()) rootAt = o->Root()->transform()->position();
            if (previous) previous(p);
        };
        return sub;
    }
    void Tick() { GameTest::Step(1, kDt); }

    TestFighter* hero = nullptr;
    // Counts the ends of all flights launched in a test, not of one: two launches that both end
    // give 2.
    int finishes = 0;
    // Starts true, so a false reading proves that the callback ran and found the projectile
    // already disabled.
    bool enabledAtFinish = true;
    Vector3 finishAt, rootAt;  // where the last flight ended, and its root then
};

TEST_F(ProjectileTest, AStraightFlightCountsItsTravelAlongXAndEndsPastItsRange) {
    // Row distance 10 (+ 5), speed 10, 0.625 a frame of 1/16 s: past 15 on frame 25, at 15.625.
    Launch(kShot, {0, 5, 1}, {1, 0, 0}, {100, 5, 1});
    int frame = 0;
    // The cap makes a flight that never ends fail the frame check instead of hanging the run.
    // Frame 24 stands at exactly 15 and must not end the flight, so the range check has to be
    // strict.
    while (finishes == 0 && frame < 100) {
        Tick();
        ++frame;
    }
    EXPECT_EQ(frame, 25);
    EXPECT_NEAR(finishAt.x, 15.625f, 1e-4f);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(enabledAtFinish);
    // The root follows at the drawn position.
    EXPECT_NEAR(rootAt.y, game::GameHelp::ConvertCoord3To2(finishAt).y, 1e-4f);
    // One more frame after the end shows that the finish call is not repeated.
    Frames(1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(ProjectileTest, AStraightFlightAimedBelowEndsAtTheGroundAndOneAimedDeeperKeepsItsDepth) {
    // The launch direction is level, so the descent has to come from the aim point: 2 down over 2
    // along X, which meets the ground near x = 1.
    Launch(kShot, {0, kGround.y + 1, 1}, {1, 0, 0}, {2, kGround.y - 1, 1});
    for (int i = 0; i < 40 && finishes == 0; ++i)
        Tick();
    EXPECT_EQ(finishes, 1);
    EXPECT_LE(finishAt.y, kGround.y);
    // Ending short of 15 shows that the ground stopped the flight and not its range.
    EXPECT_LT(finishAt.x, 15);
    finishes = 0;
    game::SubSkill* deep = Launch(kShot, {0, 5, 1}, {1, 0, 0}, {4, 5, 3});
    // Five frames cover at most 3.125, short of the aim at x = 4, so the flight is still alive
    // when `deep` is read. Its depth must still be the launch's 1, not the aim's 3.
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_FLOAT_EQ(deep->transform()->position().z, 1);
    EXPECT_GT(deep->transform()->position().x, 0);
}

TEST_F(ProjectileTest, AHomingFlightLiftsPerFrameAndFliesOnToThePointWhenItsTargetDies) {
    TestFighter* target = PlaceFighter({3, 5, 1}, ObjectGroup::Monster, 1000);
    // Target and aim point differ on purpose, at x = 3 and x = 1, so the place where the flight
    // ends tells which of the two it was following.
    game::SubSkill* sub = Launch(kOrb, {0, 5, 1}, {1, 0, 0}, {1, 5, 1}, target);
    const float y0 = sub->transform()->position().y;
    Tick();
    // Up by 0.12 x 0.97, then 0.625 toward the target 3 ahead, which takes back a little of the lift.
    const float lift = 0.1164f;
    // The step toward the target starts from the lifted position, so its downward share is lift /
    // distance: 0.1164 x 0.625 / 3.002 is about 0.024, leaving a net rise of about 0.092.
    const float back = lift * 0.625f / std::sqrt(9 + lift * lift);
    EXPECT_NEAR(sub->transform()->position().y - y0, lift - back, 1e-4f);
    // Stands in for the death of the target. After one frame the flight is near x = 0.6, so the
    // aim point at x = 1 is still ahead of it.
    target->attackable = false;
    for (int i = 0; i < 64 && finishes == 0; ++i)
        Tick();
    EXPECT_EQ(finishes, 1);
    EXPECT_LT(engine::Vector3::Distance(finishAt, {1, 5, 1}), 0.01f + 1e-5f);
}

TEST_F(ProjectileTest, ALevelArrowKeepsItsHeightOnTheFirstFrameThenFallsToTheGround) {
    game::SubSkill* sub = Launch(kFan, {0, 5, 1}, {1, 0, 0}, {10, kGround.y, 1});
    auto* arrow = dynamic_cast<game::Archery*>(sub->projectile.get());
    ASSERT_TRUE(arrow);
    Tick();
    // A level launch starts with no vertical speed, so the height holds only if the step moves the
    // arrow before gravity changes that speed. The second frame is the first to show the fall.
    EXPECT_FLOAT_EQ(sub->transform()->position().y, 5);
    Tick();
    EXPECT_LT(sub->transform()->position().y, 5);
    for (int i = 0; i < 200 && finishes == 0; ++i)
        Tick();
    EXPECT_EQ(finishes, 1);
    EXPECT_LE(finishAt.y, kGround.y);
}

TEST_F(ProjectileTest, AnArrowTakesOnlyTheSlopeOfItsLaunchAndKeepsItsDepthMotion) {
    // Directions (2, 1) and (4, 2) have the same slope and differ only in length. Equal positions
    // after five frames show that the length does not affect the speed.
    game::SubSkill* a = Launch(kFan, {0, 5, 1}, {2, 1, 0}, {});
    game::SubSkill* b = Launch(kFan, {0, 5, 1}, {4, 2, 0}, {});
    // Unlike the straight flight, which stays at its launch depth, an arrow with a Z part in its
    // direction must travel in depth.
    game::SubSkill* deep = Launch(kFan, {0, 5, 1}, {1, 0, 1}, {});
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(a->transform()->position(), b->transform()->position());
    EXPECT_GT(deep->transform()->position().z, 1.5f);
}

TEST_F(ProjectileTest, TheFansBallisticLaunchReachesTheTargetAndAVerticalOneIsGuarded) {
    nlohmann::json rows = DefaultSkills();
    // Skill ids start at 1 and the rows at 0, hence the `- 1`.
    rows[kFan - 1] = SkillRow(kFan, "Skill/Test/Fan", {{"speed", 5}});
    PutSkillTables(rows);
    game::MainSkill* main = manager()->CreateMainSkill(kFan, hero);
    main->SelectPos = {10, 0, 0};
    main->CreateArrow({0, 0, 0}, 1);
    auto subs = Live<game::SubSkill>();
    ASSERT_EQ(subs.size(), 1u);
    auto* arrow = dynamic_cast<game::Archery*>(subs[0]->projectile.get());
    ASSERT_TRUE(arrow);
    // Speed 5, gravity -5: t = 2, horizontal (5, 0, 0), vy = (0 + 10) / 2.
    EXPECT_NEAR(arrow->spdh.x, 5, 1e-4f);
    EXPECT_NEAR(arrow->spdh.z, 0, 1e-4f);
    EXPECT_NEAR(arrow->spdv, 5, 1e-4f);
    // The target is now straight overhead: the horizontal distance is 0, so the flight time would
    // be 0 and the vertical speed a division by it. The launch has to warn and still leave finite
    // positions.
    main->SelectPos = {0, 4, 0};
    main->CreateArrow({0, 0, 0}, 3);
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "no ballistic launch"));
    for (game::SubSkill* s : Live<game::SubSkill>()) {
        const Vector3 at = s->transform()->position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    }
}

TEST_F(ProjectileTest, FlightsThatCouldNeverEndFinishOnTheirFirstStepLoggedOnceAnAsset) {
    // A line aimed at its own start.
    Launch(kShot, {2, 5, 1}, {1, 0, 0}, {2, 5, 1});
    // The second launch of the same asset must finish too, yet add no second warning.
    Launch(kShot, {2, 5, 1}, {1, 0, 0}, {2, 5, 1});
    Tick();
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(log().Count(engine::LogType::Warning, "can never end"), 1);
    EXPECT_TRUE(Live<game::SubSkill>().empty());
}

TEST_F(ProjectileTest, ASpeedOfZeroOrAnUpwardGravityEndsTheFlightToo) {
    nlohmann::json rows = DefaultSkills();
    // Each of the three flight kinds gets its own endless case: the straight one has speed 0, the
    // homing one a negative speed, and the arrow a gravity that pulls up. One tick must end all
    // three.
    rows[kShot - 1] = SkillRow(kShot, "Skill/Test/Shot", {{"speed", 0}});
    rows[kOrb - 1] = SkillRow(kOrb, "Skill/Test/Orb", {{"speed", -1}});
    PutSkillTables(rows);
    game::GameOtherConfig::Instance()->gravity = 1;
    Launch(kShot, {0, 5, 1}, {1, 0, 0}, {10, 5, 1});
    Launch(kOrb, {0, 5, 1}, {1, 0, 0}, {10, 5, 1});
    Launch(kFan, {0, 5, 1}, {1, 0, 0}, {10, 5, 1});
    Tick();
    EXPECT_EQ(finishes, 3);
    EXPECT_TRUE(Live<game::SubSkill>().empty());
}

}  // namespace

namespace {

class ArrowEdgeTest : public testing_support::SkillTest {};

TEST_F(ArrowEdgeTest, AnArrowLaunchedStraightUpOrDownHasNoHorizontalSpeedAndFallsAtTheRowsSpeed) {
    testing_support::TestFighter* hero = Caster({0, kGround.y, 1});
    for (float dy : {1.0f, -1.0f}) {
        SCOPED_TRACE(dy);
        game::MainSkill* main = manager()->CreateMainSkill(kFan, hero);
        game::SubSkill* sub = manager()->CreateSubSkill(main, {0, 5, 1}, {0, dy, 0});
        auto* arrow = dynamic_cast<game::Archery*>(sub->projectile.get());
        ASSERT_TRUE(arrow);
        // The horizontal part of the direction has length 0, so normalizing it without a guard
        // would give NaN. The comparison is exact because the speed must be zero itself, not
        // merely small.
        EXPECT_EQ(arrow->spdh, (engine::Vector3{0, 0, 0}));
        // The whole speed of the row, 10, goes into the vertical: +10 for the launch up and -10
        // for the one down.
        EXPECT_FLOAT_EQ(arrow->spdv, dy * 10);
    }
}

}  // namespace
