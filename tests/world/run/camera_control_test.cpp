// The two cameras' set-up and the shake on an opened shaft.
#include "world/run/camera_control.h"

#include <gtest/gtest.h>

#include "foundation/messaging/msg_center.h"
#include "tests/support/game_fixture.h"
#include "tests/world/run/camera_rig.h"

namespace {

using engine::Rect;
using game::MsgCenter;
using game::MsgType;

class CameraControlTest : public testing_support::GameTest {};

TEST_F(CameraControlTest, SettingSplitsTheScreenAtTheBoundary) {
    auto rig = testing_support::CameraRig::Build(false);
    rig.control->Setting();
    // The boundary sits at 0.4 of the main camera's view, so the yard camera gets the lower 0.4 of
    // the screen.
    EXPECT_NEAR(rig.control->oreYardSize, 0.4f, 1e-5f);
    Rect r = rig.yard->rect;
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 1);
    EXPECT_NEAR(r.height, 0.4f, 1e-5f);
    EXPECT_TRUE(rig.main->orthographic);
    EXPECT_TRUE(rig.yard->orthographic);
    EXPECT_EQ(rig.yard->clearFlags, engine::CameraClearFlags::Nothing);
    // Both show 10 units across: 5 / aspect.
    EXPECT_NEAR(rig.main->orthographicSize, 5.0f / (720.0f / 1280.0f), 1e-4f);
    // The yard's strip is 0.4 x 1280 = 512 pixels high, so its half height is 5 / 1.406, or about
    // 3.56 units. The main camera uses the full screen: 5 / 0.5625, or about 8.89.
    EXPECT_NEAR(rig.yard->orthographicSize, 5.0f / (720.0f / 512.0f), 1e-3f);
    EXPECT_EQ(rig.yard->pixelHeight(), 512);
}

TEST_F(CameraControlTest, AnOpenedShaftSwitchesTheShakeOnWhileEnabled) {
    auto rig = testing_support::CameraRig::Build(false);
    EXPECT_FALSE(rig.shake->enabled());  // off from enabling
    MsgCenter::Instance().SendMsg(MsgType::UnlockLine, {game::MsgArg(3)});
    EXPECT_TRUE(rig.shake->enabled());
    // 1.2 s is long enough for the shake to run out, so the later check starts with it off.
    StepSeconds(1.2, 1.0 / 64.0);
    EXPECT_FALSE(rig.shake->enabled());  // ran and ended by itself
    rig.control->SetEnabled(false);
    MsgCenter::Instance().SendMsg(MsgType::UnlockLine, {game::MsgArg(4)});
    EXPECT_FALSE(rig.shake->enabled());
    // Disabling removes the listener itself; the message is not merely ignored.
    EXPECT_EQ(MsgCenter::Instance().ListenerCount(MsgType::UnlockLine), 0u);
}

}  // namespace
