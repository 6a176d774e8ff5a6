// The world scene's cameras, camera control, mine-view scroller and effect player, as the game boots them.
#include <gtest/gtest.h>

#include "data/tables/game_other_config.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "world/battle/battlefield.h"
#include "world/presentation/effect_help.h"
#include "world/run/camera_control.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"
#include "world/run/input_control.h"

namespace {

using engine::Camera;

class WorldSceneTest : public testing_support::GameTest {
protected:
    WorldSceneTest() {
        game::GameHelp::SetGround({}, 0);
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
    engine::GameObject* ui = engine::GameObject::Find("UIRoot/UICamera");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{main, yard, ui->GetComponent<Camera>()}));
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
    for (const auto& e : log().entries()) {
        if (testing_support::IsMissingPanelLine(e)) continue;
        EXPECT_NE(e.type, engine::LogType::Error) << e.message;
        EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
    }
}

TEST_F(WorldSceneTest, TheWorldManagerHoldsTheCastleAndSetsTheGroundWhenEnabled) {
    game::GameWorld* world = game::GameWorld::Instance();
    engine::GameObject* castle = engine::GameObject::Find("GameWorld/Castle");
    ASSERT_NE(castle, nullptr);
    ASSERT_NE(world->Battlefield(), nullptr);
    EXPECT_EQ(world->Battlefield(), castle->GetComponent<game::Battlefield>());
    ASSERT_NE(world->ground.get(), nullptr);
    EXPECT_EQ(game::GameHelp::Ground(), world->ground->position());
    EXPECT_FLOAT_EQ(game::GameHelp::ConvertCoord3To2({0, 0, 1}).y - game::GameHelp::ConvertCoord3To2({}).y,
                    0.45f);
    // The ground stands in the battle strip, above the boundary, and the castle on it at the strip's left.
    const float ground = game::GameHelp::GroundHeight();
    EXPECT_GT(ground, game::CameraControl::Instance()->boundary->position().y);
    EXPECT_FLOAT_EQ(castle->transform()->position().y, ground);
    EXPECT_LT(castle->transform()->position().x, -2.5f);
    // Enabled again after the marker moved, it hands over the new ground.
    world->ground->SetPosition({0, 29, 1});
    world->SetEnabled(false);
    world->SetEnabled(true);
    EXPECT_EQ(game::GameHelp::Ground(), (engine::Vector3{0, 29, 1}));
}

TEST_F(WorldSceneTest, TheWorldSetsTheCastleUpWhenItStarts) {
    game::Battlefield* castle = game::GameWorld::Instance()->Battlefield();
    ASSERT_NE(castle, nullptr);
    ASSERT_NE(castle->castleRoot.get(), nullptr);
    ASSERT_NE(castle->background.get(), nullptr);
    ASSERT_NE(castle->Root(), nullptr);
    EXPECT_EQ(castle->Root()->parent(), castle->castleRoot.get());
    EXPECT_EQ(castle->background->sprite, "Sprites/Battle/BattleBg_T1");
    EXPECT_EQ(castle->HP(), castle->MaxHP());
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

TEST_F(WorldSceneTest, TheScenesTuningValuesAreThoseOfTheSceneData) {
    const nlohmann::json data = testing_support::ReadJsonFile(
        testing_support::ContentDir() / "scene/GameOtherConfig.json")["GameOtherConfig"];
    const nlohmann::json scene = testing_support::ReadJsonFile(testing_support::ContentDir().parent_path() /
                                                               "assets/Scenes/World.json");
    const nlohmann::json* fields = nullptr;
    for (const auto& child : scene["children"]) {
        if (!child.contains("components")) continue;
        for (const auto& component : child["components"]) {
            if (component["type"] == "GameOtherConfig") fields = &component["fields"];
        }
    }
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(*fields, data);
    // And the scene's component is the one the game reads.
    game::GameOtherConfig* config = game::GameOtherConfig::Instance();
    EXPECT_EQ(config->gameObject()->name(), "GameOtherConfig");
    EXPECT_EQ(config->formation.size(), data["formation"].size());
    EXPECT_FLOAT_EQ(config->castleDeadChangeInterval, data["castleDeadChangeInterval"].get<float>());
}

}  // namespace
