/*
 * Feeds queued input to a mouse trail and checks the points it records, how they expire and the
 * smoothed line drawn from them. The fixture puts a line renderer and the trail on one object
 * beside a tagged camera. Its helpers queue one event and then step a frame, so assertions see the
 * state after exactly that event. The last test needs no scene and calls the curve function
 * directly.
 */
#include "foundation/utility/mouse_trail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using game::MouseTrail;

class MouseTrailTest : public testing_support::GameTest {
protected:
    MouseTrailTest() {
        // The camera exists and carries its tag before the trail is added; the first test expects
        // the trail to hold a camera although nothing here assigns one.
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        auto* go = engine::GameObject::Create("trail");
        line = go->AddComponent<engine::LineRenderer>();
        trail = go->AddComponent<MouseTrail>();
    }
    void Mouse(InputEvent::Kind kind, Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::Input::Get().Queue(e);
        // The queued event takes effect when the frame runs, so one call means one event in one
        // frame.
        Step();
    }
    void Touch(InputEvent::Kind kind, Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.fingerId = 0;
        engine::Input::Get().Queue(e);
        Step();
    }
    engine::LineRenderer* line;
    MouseTrail* trail;
};

TEST_F(MouseTrailTest, TakesItsLineAndCameraAndDrawsLocally) {
    EXPECT_EQ(trail->lineRenderer.get(), line);
    EXPECT_NE(trail->camera.get(), nullptr);
    EXPECT_FALSE(line->useWorldSpace);
}

TEST_F(MouseTrailTest, MouseMovesPastTheThresholdAddPoints) {
    struct Case {
        Vector2 move;
        size_t points;
    };
    // From a press at (100, 100): moves of 10 pixels or less add nothing, 11 add one.
    const Case cases[] = {{{10, 0}, 1}, {{0, 10}, 1}, {{6, 8}, 1}, {{11, 0}, 2}, {{8, 8}, 2}};
    // The distance counts, not each axis: (6, 8) is exactly 10 long and adds nothing, while (8, 8)
    // is about 11.3 long and adds a point although neither axis passes 10. Each case ends with a
    // release, so the next press starts from an empty trail.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        Mouse(InputEvent::Kind::PointerDown, {100, 100});
        EXPECT_EQ(trail->points.size(), 1u);
        EXPECT_TRUE(line->enabled());
        Mouse(InputEvent::Kind::PointerMove, Vector2{100, 100} + c.move);
        EXPECT_EQ(trail->points.size(), c.points);
        Mouse(InputEvent::Kind::PointerUp, Vector2{100, 100} + c.move);
        EXPECT_TRUE(trail->points.empty()) << "released: cleared at once";
        EXPECT_TRUE(trail->times.empty());
        EXPECT_FALSE(line->enabled());
    }
}

TEST_F(MouseTrailTest, EveryTouchMoveAddsAPoint) {
    Touch(InputEvent::Kind::TouchBegin, {200, 200});
    // Moves of a single pixel would be dropped for the mouse; touches have no such threshold.
    Touch(InputEvent::Kind::TouchMove, {201, 200});
    Touch(InputEvent::Kind::TouchMove, {202, 200});
    EXPECT_EQ(trail->points.size(), 3u);
    EXPECT_EQ(line->positionCount(), 1 + 2 * 5);
    Touch(InputEvent::Kind::TouchEnd, {202, 200});
    EXPECT_TRUE(trail->points.empty());
}

TEST_F(MouseTrailTest, LiveTrailsDrawSmoothedAndExpiredOnesNothing) {
    Mouse(InputEvent::Kind::PointerDown, {100, 100});
    Mouse(InputEvent::Kind::PointerMove, {100, 200});
    EXPECT_EQ(line->positionCount(), 2) << "two points: a straight segment";
    Mouse(InputEvent::Kind::PointerMove, {200, 200});
    Mouse(InputEvent::Kind::PointerMove, {200, 300});
    ASSERT_EQ(trail->points.size(), 4u);
    EXPECT_EQ(line->positionCount(), 16) << "1 + 3 segments x 5 samples";
    // The curve passes through every point: samples 5, 10 and 15 end their segments.
    for (int k = 1; k < 4; ++k) {
        // With 16 positions the last index is 15, so k stops at 3; position 0 is not compared.
        Vector3 a = line->GetPosition(k * 5), b = trail->points[static_cast<size_t>(k)];
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.y, b.y, 1e-4);
    }
    // Held still until every point has expired.
    StepSeconds(0.5);
    EXPECT_TRUE(trail->points.empty());
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(MouseTrailTest, TheTailSlidesTowardsTheFirstLivePoint) {
    trail->points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const float now = engine::Time::time();
    // One expiry moment per point, in the same order, so both lists must have the same length. Two
    // points are past and two still live. The newer expired one, at x = 1, stays as the tail and
    // moves towards the live one at x = 2.
    trail->times = {now - 0.2f, now - 0.1f, now + 0.1f, now + 0.2f};
    Step();  // no input: the lists are only trimmed and the tail moved
    ASSERT_EQ(trail->points.size(), 3u) << "the older expired point is dropped";
    EXPECT_GT(trail->points[0].x, 1.0f);
    EXPECT_LT(trail->points[0].x, 2.0f);
}

TEST_F(MouseTrailTest, PointsWithoutLifetimeDrawNothing) {
    // Set before the press, so the points expire as soon as they are recorded.
    trail->time = 0;
    Mouse(InputEvent::Kind::PointerDown, {100, 100});
    Mouse(InputEvent::Kind::PointerMove, {100, 200});
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_TRUE(trail->points.empty());
}

TEST(MouseTrailCurve, CatmullRomPassesThroughItsInnerPoints) {
    const Vector3 p0{0, 0, 0}, p1{1, 0, 0}, p2{2, 1, 0}, p3{3, 1, 0};
    EXPECT_EQ(MouseTrail::GetCurvePathPosition(p0, p1, p2, p3, 0), p1);
    Vector3 end = MouseTrail::GetCurvePathPosition(p0, p1, p2, p3, 1);
    EXPECT_NEAR(end.x, 2, 1e-5);
    EXPECT_NEAR(end.y, 1, 1e-5);
    // Halfway, the outer points weigh -1/16 each and the inner ones 9/16 each: x = (9 * (1 + 2) -
    // (0 + 3)) / 16 = 1.5 and y = (9 * (0 + 1) - (0 + 1)) / 16 = 0.5.
    Vector3 mid = MouseTrail::GetCurvePathPosition(p0, p1, p2, p3, 0.5f);
    EXPECT_NEAR(mid.x, 1.5f, 1e-5);
    EXPECT_NEAR(mid.y, 0.5f, 1e-5);
    EXPECT_EQ(MouseTrail::GetCurvePathPosition(p0, p1, p2, p3, -3), p1) << "s is clamped";
}

}  // namespace
