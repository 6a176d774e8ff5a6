// Every widget path the scripted player's rules name is there: under every shaft template our shaft table
// names, and in the world scene.
#include <gtest/gtest.h>

#include <set>

#include "app/sim/scripted_player.h"
#include "data/tables/game_data_help.h"
#include "engine/core/scene.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "tests/support/game_fixture.h"
#include "world/run/game_help.h"
#include "world/run/panels.h"

namespace {

using game::sim::PlayerPaths;

// Checks the path strings in PlayerPaths against the prefabs and the scene, so that a renamed or
// moved object fails here by its path. The shaft and panel prefab tests load from Resources,
// instantiate the template and look up each path from its root with Transform::Find. The other two
// load the World scene and run one frame first: one searches the scene by full path, the other
// builds its panels through game::Panels. The path lists come from PlayerPaths itself, so a path
// added there is covered without a change here.
class PlayerPathsTest : public testing_support::GameTest {};

TEST_F(PlayerPathsTest, EveryShaftTemplateHoldsEveryWidgetTheRulesName) {
    const game::GameDataHelp& data = game::GameDataHelp::Instance();
    // With an empty table the loops below would run zero times and the test would pass with
    // nothing checked.
    ASSERT_GT(data.LineCount(), 0);
    std::set<std::string> templates;
    // Shaft ids start at 1 and include LineCount() itself. Shafts that share a template fold into
    // one entry of the set, so each template is instantiated once.
    for (int id = 1; id <= data.LineCount(); ++id)
        templates.insert(data.GetLineConfig(id)->res);
    for (const auto& res : templates) {
        SCOPED_TRACE(res);
        const auto* prefab = engine::Resources::Load<engine::Prefab>(res);
        ASSERT_NE(prefab, nullptr);
        engine::GameObject* shaft = engine::Instantiate(*prefab);
        for (const auto& path : PlayerPaths::ShaftWidgets()) {
            engine::Transform* widget = shaft->transform()->Find(path);
            ASSERT_NE(widget, nullptr) << path;
            // The upgrade widget only has to exist; a Button is not asked of it.
            if (path != PlayerPaths::kUpgrade) {
                EXPECT_NE(widget->gameObject()->GetComponent<engine::Button>(), nullptr) << path;
            }
        }
    }
}

TEST_F(PlayerPathsTest, EveryPanelTemplateHoldsTheWidgetsTheRulesName) {
    for (const auto& [panel, path] : PlayerPaths::PanelWidgets()) {
        SCOPED_TRACE(panel + "/" + path);
        const auto* prefab = engine::Resources::Load<engine::Prefab>("UI/" + panel);
        ASSERT_NE(prefab, nullptr);
        engine::GameObject* root = engine::Instantiate(*prefab);
        engine::Transform* widget = root->transform()->Find(path);
        ASSERT_NE(widget, nullptr);
        // The castle bar is read, every other widget tapped.
        if (path == PlayerPaths::kCastleBar) {
            EXPECT_NE(widget->gameObject()->GetComponent<engine::Slider>(), nullptr);
        } else {
            EXPECT_NE(widget->gameObject()->GetComponent<engine::Button>(), nullptr);
        }
    }
}

TEST_F(PlayerPathsTest, TheWorldSceneHoldsTheShaftsTheMineViewAndTheSwipeReceiver) {
    game::GameHelp::SetGround({}, 0);
    ASSERT_NE(engine::SceneManager::LoadSceneNow("World"), nullptr);
    Step(1, 1.0 / 30);
    for (const auto& path : PlayerPaths::SceneWidgets()) {
        engine::GameObject* go = engine::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        EXPECT_TRUE(go->activeInHierarchy()) << path;
    }
    const int count = game::GameDataHelp::Instance().LineCount();
    for (int id = 1; id <= count; ++id) {
        const std::string path = PlayerPaths::kShaftPrefix + std::to_string(id);
        EXPECT_NE(engine::GameObject::Find(path), nullptr) << path;
    }
    // The scene and the table must agree on the number of shafts: with 5 lines, ids 1 to 5 must be
    // found and id 6 must not.
    EXPECT_EQ(engine::GameObject::Find(PlayerPaths::kShaftPrefix + std::to_string(count + 1)), nullptr);
}

TEST_F(PlayerPathsTest, ThePanelTemplatesHoldTheButtonsTheProgressRuleTaps) {
    game::GameHelp::SetGround({}, 0);
    ASSERT_NE(engine::SceneManager::LoadSceneNow("World"), nullptr);
    Step(1, 1.0 / 30);
    // The same list as in the prefab test, but on panels built by Panels::Create, so whatever
    // creation does to the hierarchy is covered too.
    for (const auto& [panel, path] : PlayerPaths::PanelWidgets()) {
        SCOPED_TRACE(panel + "/" + path);
        Vessmark::BaseUI* ui = game::Panels::Create(panel, 4);
        ASSERT_NE(ui, nullptr);
        engine::Transform* widget = ui->transform()->Find(path);
        ASSERT_NE(widget, nullptr);
        // The castle bar carries a Slider, which the prefab test checks.
        if (path != PlayerPaths::kCastleBar) {
            EXPECT_NE(widget->gameObject()->GetComponent<engine::Button>(), nullptr);
        }
    }
}

}  // namespace
