// The world scene's battle pieces as the game boots them: the director at the strip's right edge, the
// interface camera whose world points are screen pixels, and the drop manager with an icon a dropped type.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "world/battle/creature_manager.h"
#include "world/battle/drop_manager.h"
#include "world/run/game_help.h"

namespace {

// Loads the World scene and runs one frame of 1/64 second before the test body, so the checks see
// the scene after a step and not merely after loading.
class BattleSceneTest : public testing_support::GameTest {
protected:
    BattleSceneTest() {
        engine::SceneManager::LoadSceneNow("World");
        Step(1, 1.0 / 64.0);
    }
};

TEST_F(BattleSceneTest, TheDirectorSpawnsAtTheStripsRightEdgeWithTheSceneLinksSpacing) {
    game::CreatureManager* manager = engine::FindObjectOfType<game::CreatureManager>();
    ASSERT_NE(manager, nullptr);
    // The expected spacing is read from the content file, so a designer can change it there
    // without touching this test.
    const auto links = testing_support::ReadJsonFile(testing_support::ContentDir() / "scene/SceneLinks.json");
    EXPECT_FLOAT_EQ(manager->spacing.x, links["CreatureManager"]["spacing"][0].get<float>());
    EXPECT_FLOAT_EQ(manager->spacing.y, links["CreatureManager"]["spacing"][1].get<float>());
    ASSERT_TRUE(manager->startPoint);
    const engine::Camera* main = engine::Camera::main();
    // orthographicSize is half the view's height, so multiplying by the aspect gives half its
    // width: a size of 5 at an aspect of 0.5 gives 2.5, a view 5 units wide.
    const float halfWidth = main->orthographicSize * main->aspect();
    const float left = main->transform()->position().x - halfWidth, right = left + 2 * halfWidth;
    EXPECT_NEAR(manager->fightRange.x, left, 1e-3);
    EXPECT_NEAR(manager->fightRange.y, right, 1e-3);
    EXPECT_GE(manager->startPoint->position().x, right) << "monsters come in from beyond the right edge";
    EXPECT_FLOAT_EQ(manager->startPoint->position().y, game::GameHelp::GroundHeight());
    EXPECT_FALSE(manager->monsterCreate) << "nothing spawns until play begins";
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

TEST_F(BattleSceneTest, TheInterfaceCameraMapsScreenPixelsToWorldPointsAndSeesOnlyTheDropLayer) {
    engine::GameObject* go = engine::GameObject::Find("UIRoot/UICamera");
    ASSERT_NE(go, nullptr);
    const auto* ui = go->GetComponent<engine::Camera>();
    // 1 << 5 is the bit of layer 5 alone, the layer the drop icons are checked for below; an icon
    // on another layer would not be drawn by this camera.
    EXPECT_EQ(ui->cullingMask, 1 << 5);
    EXPECT_EQ(ui->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_GT(ui->depth, 1) << "above the mine-yard camera";
    // The screen's origin would pass even with a wrong scale, and a single other point could hide
    // an offset; three points together pin both.
    for (engine::Vector3 screen :
         {engine::Vector3{0, 0, 0}, engine::Vector3{360, 640, 0}, engine::Vector3{700, 1200, 0}}) {
        const engine::Vector3 world = ui->ScreenToWorldPoint(screen);
        EXPECT_NEAR(world.x, screen.x, 1e-2);
        EXPECT_NEAR(world.y, screen.y, 1e-2);
        const engine::Vector3 back = ui->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2);
    }
}

TEST_F(BattleSceneTest, TheDropManagerHoldsAnIconForEveryDroppedTypeOnTheDropLayer) {
    auto* drops = engine::FindObjectOfType<game::DropManager>();
    ASSERT_NE(drops, nullptr);
    EXPECT_TRUE(drops->ui_camera);
    for (game::ItemType type : {game::ItemType::Gold, game::ItemType::Diamond, game::ItemType::HeroDebris,
                                game::ItemType::Buff, game::ItemType::Chest}) {
        // This has to stop the test before the next line, because indexing the map with a missing
        // type would insert an empty entry and then call through it.
        ASSERT_TRUE(drops->pools.count(type)) << static_cast<int>(type);
        game::ItemItem* icon = drops->pools[type]->Template();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->gameObject()->layer(), 5);
        EXPECT_FALSE(icon->gameObject()->activeSelf());
        EXPECT_TRUE(icon->icon);
        EXPECT_TRUE(icon->move_target);
        // The chest's icon must have a button and the other four types must have none, so the
        // comparison checks both directions.
        EXPECT_EQ(static_cast<bool>(icon->btn), type == game::ItemType::Chest);
    }
}

}  // namespace
