// The tutorial drawn by the window into PNGs under the build folder's pictures/: the cover with its hole
// over the display's level-up button and the text beside it, and the finger over the story monster, each
// from its fixture booted through the boot piece. Every text of the fourteen trees is drawn in a font that
// covers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/tables/game_data_help.h"
#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/resources_builder.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/support/table_files.h"
#include "tests/window/png_pixels.h"
#include "world/battle/story_manager.h"
#include "world/run/game_help.h"

namespace {

namespace fs = std::filesystem;

class GuideWindowTest : public testing_support::BootTest {
protected:
    static engine::GameObject* Guide(const char* path) {
        Vessmark::BaseUI* panel = Vessmark::UIManager::Instance()->FindUI("GuidePanel");
        engine::Transform* t = panel ? panel->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    fs::path Render(const std::string& name) {
        const fs::path dir = MINECASTLE_PICTURES_DIR;
        fs::create_directories(dir);
        const fs::path file = dir / name;
        std::string error;
        EXPECT_TRUE(engine::RenderToPng(boot_->runtime(), file, engine::WindowOptions(), &error)) << error;
        return file;
    }
};

TEST_F(GuideWindowTest, TheHoleOverTheLevelUpButtonWithItsText) {
    game::sim::BootOptions o = Options();
    o.save = "tests/fixtures/saves/guide_player_upgrade.kvs";
    Boot(o);
    Step(6 * 30);
    engine::GameObject* cover = Guide("cover");
    ASSERT_NE(cover, nullptr);
    for (int i = 0; i < 60 && !cover->activeInHierarchy(); ++i)
        Step(1);
    ASSERT_TRUE(cover->activeInHierarchy());
    Step(15);  // the text set and the hole settled
    const fs::path file = Render("guide_level_up.png");
    const testing_support::PngPixels png(file);
    ASSERT_TRUE(png.loaded());

    const engine::WindowOptions options;
    auto* text = Guide("hole/tips/text")->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isActiveAndEnabled());
    EXPECT_FALSE(text->text.empty());
    EXPECT_TRUE(engine::FontCovers(options.fontPath, text->text)) << text->text;
    // The button shows through the hole, brighter than the dimmed screen around it.
    Vessmark::BaseUI* hud = Vessmark::UIManager::Instance()->FindUI("HUDPanel");
    engine::GameObject* button = hud->transform()->Find("upgradeBtn")->gameObject();
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(button);
    const engine::Vector2 hole = engine::EventSystem::ScreenPointOf(Guide("hole"));
    EXPECT_NEAR(hole.x, at.x, 2.f);
    EXPECT_NEAR(hole.y, at.y, 2.f);
    const auto* rect = static_cast<const engine::RectTransform*>(button->transform());
    const float beside = rect->rect().width * 0.5f + 60;
    EXPECT_GT(png.Brightness(at), png.Brightness(at + engine::Vector2{beside, 0}) + 60)
        << "the button is not brighter than the covered screen beside it";
}

TEST_F(GuideWindowTest, TheFingerOverTheStoryMonster) {
    game::sim::BootOptions o = Options();
    o.save = "tests/fixtures/saves/guide_attack_monster.kvs";
    Boot(o);
    Step(6 * 30);
    engine::GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject(
        game::GameDataHelp::Instance().GetMonsterConfig(1)->res);
    ASSERT_NE(go, nullptr);
    go->transform()->SetPosition({2, game::GameHelp::GroundHeight(), game::GameHelp::Ground().z});
    ASSERT_NE(game::StoryMonstory::Create(go), nullptr);
    Step(15);
    engine::GameObject* finger = Guide("hole/finger");
    ASSERT_NE(finger, nullptr);
    ASSERT_TRUE(finger->activeInHierarchy());
    EXPECT_FALSE(Guide("cover")->activeInHierarchy());
    // The hole sits on the monster as it is drawn (lifted by its depth), inside the battle strip.
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(Guide("hole"));
    const engine::Vector3 drawn = game::GameHelp::ConvertCoord3To2(go->transform()->position());
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 screen = camera->WorldToScreenPoint(drawn);
    EXPECT_NEAR(at.x, screen.x, 2.f);
    EXPECT_NEAR(at.y, screen.y, 2.f);
    EXPECT_GT(at.y, 1280 * 0.4f);
    const fs::path file = Render("guide_story_monster.png");
    const testing_support::PngPixels png(file);
    ASSERT_TRUE(png.loaded());
    const engine::WindowOptions options;
    auto* text = Guide("hole/tips/text")->GetComponent<engine::Text>();
    EXPECT_TRUE(text->isActiveAndEnabled());
    EXPECT_TRUE(engine::FontCovers(options.fontPath, text->text)) << text->text;
}

// Every text a tree writes is drawn with the game's font.
TEST(GuideTextsTest, EveryTextOfTheTreesIsInTheFont) {
    const nlohmann::json panel = testing_support::ReadJsonFile("assets/UI/GuidePanel.json");
    const engine::WindowOptions options;
    int texts = 0;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            // (A guide bit's "type" is a number.)
            if (node.contains("type") && node["type"] == "GameGuide.SetText") {
                const std::string content = node["fields"]["content"].get<std::string>();
                ++texts;
                EXPECT_TRUE(engine::FontCovers(options.fontPath, content)) << content;
            }
            for (const auto& [key, value] : node.items())
                walk(value);
        } else if (node.is_array()) {
            for (const auto& value : node)
                walk(value);
        }
    };
    walk(panel);
    EXPECT_GE(texts, 14);
}

}  // namespace
