// The reward popups and the settings drawn by the window into PNGs in the build folder (pictures/), each
// over the world scene, every text on them in glyphs the font has.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>

#include "data/save/player_data.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/window/png_pixels.h"
#include "world/battle/battlefield.h"
#include "world/run/game_world.h"
#include "world/run/panels.h"

namespace {

class PopupWindowTest : public testing_support::GameTest {
protected:
    // Runs after the base fixture's constructor and before the test body, so the save and the role
    // are chosen before the scene loads.
    PopupWindowTest() {
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::PlayerData::Instance().SetRole(game::Role::Adult);
    }
    static std::filesystem::path Pictures() {
        std::filesystem::path dir = MINECASTLE_PICTURES_DIR;
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(PopupWindowTest, EachPopupDrawsItsWindowInGlyphsTheFontHas) {
    struct Case {
        const char* panel;
        int layer;
        std::any arg;
        const char* file;
    };
    // Only RewardPanel is given an argument; the others pass an empty std::any through to Show.
    const Case cases[] = {
        {"ResurrectionPanel", 4, {}, "revive.png"}, {"UpGoldPanel", 4, {}, "level-up.png"},
        {"OfflinePanel", 11, {}, "offline.png"},    {"RewardPanel", 4, std::any(1), "reward.png"},
        {"SettingPanel", 4, {}, "settings.png"},
    };
    // GameWorld::Instance() is used only once the scene is loaded and has had one step.
    engine::SceneManager::LoadSceneNow("World");
    Step(1, 1.0 / 30.0);
    game::GameWorld::Instance()->SetEnabled(false);
    game::GameWorld::Instance()->Battlefield()->Init();
    game::PlayerData::Instance().SetHighestUnlockLevel(2);
    game::PlayerData::Instance().OfflineTime = 7325;
    const engine::WindowOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Vessmark::BaseUI* panel = game::Panels::Show(c.panel, c.layer, true, true, c.arg);
        ASSERT_NE(panel, nullptr);
        // In steps of 1/30 s this is about 105 frames for each panel. The texts are checked after
        // the wait, so what the panel writes meanwhile is covered too.
        StepSeconds(3.5, 1.0 / 30.0);  // the plain button shows
        for (const engine::Text* t : panel->gameObject()->GetComponentsInChildren<engine::Text>(false))
            EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text))
                << t->gameObject()->name() << ": " << t->text;
        const auto file = Pictures() / c.file;
        std::string error;
        ASSERT_TRUE(engine::RenderToPng(runtime(), file, options, &error)) << error;
        const testing_support::PngPixels png(file);
        ASSERT_TRUE(png.loaded());
        // Counted over the whole picture, comparing red, green and blue but not alpha. With a
        // tolerance of 6, a red of 0x1C (28) matches from 22 to 34.
        EXPECT_GT(png.CountNear({0x1C, 0x24, 0x33, 255}, 6), 40000) << "the window";
        // Hidden before the next case, so that each picture holds one popup and not the ones
        // before it.
        Vessmark::UIManager::Instance()->Hide(c.panel);
    }
    // Read once after the loop, so an unexpected error from any of the cases fails the test.
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

}  // namespace
