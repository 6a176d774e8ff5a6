// The world scene's cameras, camera control, mine-view scroller and effect player, as the game boots them.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "tests/support/game_fixture.h"
#include "world/presentation/effect_help.h"
#include "world/run/camera_control.h"
#include "world/run/input_control.h"

namespace {

using engine::Camera;

class WorldSceneTest : public testing_support::GameTest {
protected:
    WorldSceneTest() {
        engine::SceneManager::LoadSceneNow("World");
        Step(1, 1.0 / 64.0);
    }
};

TEST_F(WorldSceneTest, TheBattleStripIsAboveTheBoundaryAndTheMineYardBelow) {
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    game::CameraControl* control = game::CameraControl::Instance();
    Camera* yard = control->OreYardCam();
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(control->Main(), main);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{main, yard}));
    EXPECT_EQ(main->depth, 0);
    EXPECT_EQ(yard->depth, 1);
    EXPECT_EQ(yard->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_NEAR(yard->rect.height, 0.4f, 1e-3f);
    EXPECT_EQ(main->cullingMask & ((1 << 8) | (1 << 5)), 0);
    EXPECT_EQ(yard->cullingMask, 1 << 8);
    EXPECT_NEAR(2 * main->orthographicSize * main->aspect(), 10, 1e-3f);
    EXPECT_NEAR(2 * yard->orthographicSize * yard->aspect(), 10, 1e-3f);
    // The boundary sits at the top of the mine yard's rectangle.
    engine::Vector3 boundary = main->WorldToScreenPoint(control->boundary->position());
    EXPECT_NEAR(boundary.y, yard->pixelRect().yMax(), 0.5f);
    game::InputControl* input = game::InputControl::Instance();
    EXPECT_EQ(input->controlCamera.get(), yard);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_FALSE(control->shake->enabled());
    EXPECT_TRUE(game::EffectHelp::HasInstance());
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
    EXPECT_EQ(log().Count(engine::LogType::Exception), 0);
}

}  // namespace
