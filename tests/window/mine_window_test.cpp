// The mine through the mine-yard camera: a running, a dead and a locked shaft drawn into a PNG.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/window/window.h"
#include "mine/produce_line.h"
#include "tests/support/mine_fixture.h"
#include "tests/window/png_pixels.h"

namespace {

class MineWindowTest : public testing_support::MineTest {};

TEST_F(MineWindowTest, ARunningADeadAndALockedShaftThroughTheMineYardCamera) {
    AddShafts(3);
    InitShafts();
    // Shafts 1 and 2 were open; the castle fell and shaft 1 was revived: shaft 2 is dead, shaft 3 locked.
    player().SetHighestUnlockLevel(2, false);
    player().SetReviveLine(1);
    RunShaft(1);
    WaitLock(2);
    Shaft(3)->Reborn(false);
    FrameSeconds(3);  // miners out and walking
    ASSERT_TRUE(Shaft(1)->IsRunning());
    ASSERT_TRUE(Shaft(2)->deadGroup->activeSelf());

    const auto file = dataDir() / "mine.png";
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(runtime(), file, {}, &error)) << error;
    const testing_support::PngPixels png(file);
    ASSERT_TRUE(png.loaded()) << IMG_GetError();

    // Near each background's lower left corner, where nothing else is drawn: the running shaft in its own
    // colour, the dead and the locked one in the gray material's.
    engine::Camera* camera = MineCamera();
    int shown[3] = {};
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const engine::Vector3 corner =
            Shaft(id)->background->transform()->position() + engine::Vector3{-4.8f, -1.05f, 0};
        const engine::Vector3 screen = camera->WorldToScreenPoint(corner);
        EXPECT_LT(screen.y, 0.4f * static_cast<float>(runtime().screenHeight()));  // inside the mine yard
        shown[id - 1] = testing_support::PngPixels::Brightness(png.At(screen));
    }
    EXPECT_GT(shown[0], 0);
    EXPECT_GT(shown[0], shown[1] * 3 / 2);
    EXPECT_GT(shown[0], shown[2] * 3 / 2);
}

}  // namespace
