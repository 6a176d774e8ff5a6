// The ground projection and the curve-shaped range.
#include "world/run/game_help.h"

#include <gtest/gtest.h>

#include "world/run/coord.h"

namespace {

using engine::Vector3;
using game::GameHelp;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// GameHelp keeps the ground point and the factor as static state, so each test sets them in the
// constructor and the destructor puts zeros back for whatever runs next in the process.
class GameHelpTest : public testing::Test {
protected:
    GameHelpTest() { GameHelp::SetGround({1, -2, 3}, 0.45f); }
    ~GameHelpTest() override { GameHelp::SetGround({}, 0); }
};

TEST_F(GameHelpTest, DrawnPointsGoBackToLogicalOnes) {
    const Vector3 points[] = {{0, -2, 3}, {4, -2, 7.5f}, {-3, 1, -1}, {2, 0.5f, 3}};
    for (Vector3 p : points) {
        Vector3 drawn = GameHelp::ConvertCoord3To2(p);
        // Only y changes, by the depth behind the ground point times the factor: {4, -2, 7.5} is
        // drawn at y = -2 + (7.5 - 3) * 0.45 = 0.025.
        ExpectNear(drawn, {p.x, p.y + (p.z - 3) * 0.45f, p.z});
        ExpectNear(GameHelp::ConvertMatrix().MultiplyPoint(p), drawn);
        ExpectNear(GameHelp::ConvertCoord2To3(drawn), p);
    }
    EXPECT_EQ(GameHelp::Ground(), (Vector3{1, -2, 3}));
    EXPECT_EQ(GameHelp::GroundHeight(), -2);
    // A direction has no position, so ground.z is not subtracted: y = 0 + 2 * 0.45 = 0.9.
    ExpectNear(GameHelp::ConvertForward3To2({1, 0, 2}), {1, 0.9f, 2});
}

TEST_F(GameHelpTest, TheSlotFormulaIsItsOwnAndNotTheInverse) {
    // (x, ground.y, (y - ground.y) x factor): ground.z left out, multiplied by the factor.
    ExpectNear(GameHelp::ConvertCoord2To3(5, 0), {5, -2, 0.9f});
    ExpectNear(GameHelp::ConvertCoord2To3(5, -2), {5, -2, 0});
    Vector3 onGround = GameHelp::ConvertCoord2To3(5, 0);
    // The slot point is (5, -2, 0.9), and projecting it gives y = -2 + (0.9 - 3) * 0.45 = -2.945
    // instead of the 0 that went in.
    EXPECT_NE(GameHelp::ConvertCoord3To2(onGround).y, 0.0f);
}

TEST(CoordTest, ValuesFollowTheCurveOverTheRange) {
    game::Coord c;
    c.minX = 10;
    c.maxX = 20;
    c.minY = 100;
    c.maxY = 300;
    c.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // 15 lies halfway, giving 100 + 0.5 * 200 = 200, while 5 and 40 fall outside the range and
    // take the value at the nearer end.
    const std::pair<float, float> cases[] = {{10, 100}, {15, 200}, {20, 300}, {5, 100}, {40, 300}};
    for (auto [x, y] : cases)
        EXPECT_NEAR(c.GetValue(x), y, 1e-3f) << x;
    EXPECT_EQ(c.MinY(), 100);
    c.maxX = c.minX;
    EXPECT_NEAR(c.GetValue(99), 100, 1e-3f);  // no range: the curve at 0
    game::Coord defaults;
    EXPECT_EQ(defaults.maxX, 1);
    EXPECT_EQ(defaults.maxY, 1);
    EXPECT_EQ(defaults.GetValue(0.5f), 0);  // an empty curve reads 0
}

}  // namespace
