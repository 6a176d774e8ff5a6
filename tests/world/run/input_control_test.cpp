// Scrolling the mine yard: range, drags, inertia, glides and the jump buttons.
#include "world/run/input_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/input.h"
#include "tests/support/game_fixture.h"
#include "tests/world/run/camera_rig.h"

namespace {

using game::InputControl;

constexpr double kStep = 1.0 / 64.0;
// The view is 10 units wide and 720 by 512 pixels in size, so its height is 10 / 1.40625, about
// 7.11 units.
constexpr float kLength = 2 * 5.0f / (720.0f / 512.0f);  // the mine yard's view height

class InputControlTest : public testing_support::GameTest {
protected:
    InputControlTest() : rig(testing_support::CameraRig::Build()) { input = rig.input; }
    float Height() const { return rig.yard->transform()->position().y; }
    testing_support::CameraRig rig;
    InputControl* input = nullptr;
};

TEST_F(InputControlTest, SetUpTakesTheMineYardCameraAndItsViewHeight) {
    EXPECT_EQ(input->controlCamera.get(), rig.yard);
    EXPECT_NEAR(input->length, kLength, 1e-3f);
    // World units per pixel of the whole 1280 pixel screen, about 0.0056. The mine yard takes the
    // lower 512 of them, hence the 0.4 below.
    EXPECT_NEAR(input->ratio, kLength / 1280.0f, 1e-6f);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_NEAR(rig.yard->rect.height, 0.4f, 1e-5f);
}

TEST_F(InputControlTest, TheRangeRunsFromTheTopViewToRangeAddBelowTheLastShaft) {
    struct Case {
        const char* what;
        float top, bottom;
        float b, e;
    };
    const float half = kLength / 2;
    // The tall stack gives b = 3 - 3.56 = -0.56 and e = -30 + 3.56 - 1 = -27.44. For the short one
    // the same sum would put e above b, so e is taken as b - 1.
    const Case cases[] = {
        {"a tall stack", 3, -30, 3 - half, -30 + half - 1},
        {"a stack shorter than the view", 3, 1, 3 - half, 3 - half - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input->SetRange(c.top, c.bottom);
        EXPECT_NEAR(input->b, c.b, 1e-4f);
        EXPECT_NEAR(input->e, c.e, 1e-4f);
        // Setting a range also moves the camera to its top.
        EXPECT_NEAR(Height(), c.b, 1e-4f);
        EXPECT_NEAR(input->Clamp(100), c.b, 1e-4f);
        EXPECT_NEAR(input->Clamp(-100), c.e, 1e-4f);
    }
}

TEST_F(InputControlTest, DraggingUpMovesTheViewDownTheStack) {
    input->SetRange(3, -30);
    const float start = Height();
    // The drag surface covers the mine yard: the lower 512 pixels.
    engine::EventSystem::Get().Drag({360, 100}, {360, 300}, 5);
    EXPECT_LT(Height(), start);
    // The finger moves 200 pixels, so the view may go down by no more than 200 * ratio, about 1.11
    // units.
    EXPECT_GE(Height(), start - 200 * input->ratio - 1e-4f);
    // The glide target has to follow the drag. A stale one would pull the view back once the
    // finger is lifted.
    EXPECT_FLOAT_EQ(input->destY, Height());
    EXPECT_FALSE(input->dragging);
    // Above the boundary the drag surface is not there.
    const float before = Height();
    engine::EventSystem::Get().Drag({360, 900}, {360, 1100}, 5);
    EXPECT_EQ(Height(), before);
}

TEST_F(InputControlTest, ACoastingViewLoses865PercentASecondAndStopsBelowOne) {
    input->SetRange(3, -300);
    input->velocity = 10;
    StepSeconds(1.0, kStep);
    // A positive velocity moves the view down. After 64 frames 0.135 of it is left, so 10 becomes
    // 1.35, still above the limit of 1 at which coasting ends.
    EXPECT_NEAR(input->velocity, 10 * 0.135f, 0.01f);
    EXPECT_LT(Height(), input->b);  // coasting downwards
    StepSeconds(1.0, kStep);
    EXPECT_EQ(input->velocity, 0);  // 0.18 is below 1
}

TEST_F(InputControlTest, AGlideTargetOutsideTheRangeStopsAtItsEnd) {
    input->SetRange(3, -30);
    input->ToLine(-1000);
    // A glide needs frames to arrive, and twenty seconds cover the whole range. ToLineNoWait and
    // Top below take effect without a step.
    StepSeconds(20, kStep);
    EXPECT_NEAR(Height(), input->e, 1e-4f);
    input->ToLine(1000);
    StepSeconds(20, kStep);
    EXPECT_NEAR(Height(), input->b, 1e-4f);
    input->ToLineNoWait(-10);
    EXPECT_NEAR(Height(), -10, 1e-4f);
    input->Top();
    EXPECT_NEAR(Height(), input->b, 1e-4f);
}

TEST_F(InputControlTest, AFrameTimeOfZeroKeepsEveryHeightFinite) {
    input->SetRange(3, -30);
    // Sets up a drag in progress by hand. A speed worked out as distance over frame time would be
    // infinite with a step of 0, and it would spread into the height.
    input->dragging = true;
    input->disDelta = 0.5f;
    input->destY = -5;
    Step(3, 0.0);
    EXPECT_TRUE(std::isfinite(input->velocity));
    EXPECT_TRUE(std::isfinite(Height()));
    input->dragging = false;
    // Ordinary frames follow, because a bad velocity kept from the zero steps would reach the
    // height only now.
    Step(3, kStep);
    EXPECT_TRUE(std::isfinite(Height()));
}

TEST(InputControlButtonsTest, TheDownButtonRule) {
    struct Case {
        const char* what;
        float height, target;
        int highest;
        bool shown;
    };
    // Top b = 0, interval 3; heights go down.
    const Case cases[] = {
        {"at the top, target far below", 0, -10, 5, true},
        {"at the top, two shafts open", 0, -10, 2, false},
        {"at the top, one shaft open", 0, -10, 1, false},
        {"near the target", -9, -10, 5, false},
        {"between the top and the target", -5, -10, 5, true},
        {"past the target, away from the top", -15, -10, 5, false},
        {"near the top, the target above (a short stack)", -1, 5, 5, true},
        {"away from the top, the target above", -8, -4, 5, false},
        {"target within the interval of the top", 0, -2, 5, false},
    };
    for (const Case& c : cases) {
        // The arguments are top, target, height, interval and highest level. At -9 the target -10
        // is only 1 away, less than 3, so the button hides. At -15 it is 5 away, but the view is
        // already past it.
        EXPECT_EQ(InputControl::DownButtonShown(0, c.target, c.height, 3, c.highest), c.shown) << c.what;
    }
    // The interval itself counts as far enough: 3 below the top shows the button, 2.9 does not.
    EXPECT_TRUE(InputControl::UpButtonShown(0, -3, 3));
    EXPECT_FALSE(InputControl::UpButtonShown(0, -2.9f, 3));
}

TEST_F(InputControlTest, TheUpButtonShowsAwayFromTheTopAndTheDownButtonWaitsForTheWorld) {
    auto* up = engine::GameObject::Create("Up");
    auto* down = engine::GameObject::Create("Down");
    input->SetButton(up, down);
    input->SetRange(3, -30);
    EXPECT_FALSE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
    input->ToLineNoWait(-10);
    EXPECT_TRUE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
    input->OnUpBtn();
    StepSeconds(10, kStep);
    // The glide closes in on its target gradually, so the tolerance is wider than after a jump.
    EXPECT_NEAR(Height(), input->b, 0.02f);
    EXPECT_FALSE(up->activeSelf());
}

}  // namespace
