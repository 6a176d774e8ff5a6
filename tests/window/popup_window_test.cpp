// The reward popups and the settings drawn by the window into PNGs in the build folder (pictures/), each
// over the world scene, every text on them in glyphs the font has.
#include <SDL.h>
#include <SDL_image.h>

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
#include "world/battle/battlefield.h"
#include "world/run/game_world.h"
#include "world/run/panels.h"

namespace {

class PopupWindowTest : public testing_support::GameTest {
protected:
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

// Pixels within 6 of the colour in each channel.
int CountNear(SDL_Surface* s, SDL_Color want) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                            static_cast<ptrdiff_t>(x) * 4;
            n += std::abs(p[0] - want.r) <= 6 && std::abs(p[1] - want.g) <= 6 && std::abs(p[2] - want.b) <= 6;
        }
    return n;
}

TEST_F(PopupWindowTest, EachPopupDrawsItsWindowInGlyphsTheFontHas) {
    struct Case {
        const char* panel;
        int layer;
        std::any arg;
        const char* file;
    };
    const Case cases[] = {
        {"ResurrectionPanel", 4, {}, "revive.png"}, {"UpGoldPanel", 4, {}, "level-up.png"},
        {"OfflinePanel", 11, {}, "offline.png"},    {"RewardPanel", 4, std::any(1), "reward.png"},
        {"SettingPanel", 4, {}, "settings.png"},
    };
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
        StepSeconds(3.5, 1.0 / 30.0);  // the plain button shows
        for (const engine::Text* t : panel->gameObject()->GetComponentsInChildren<engine::Text>(false))
            EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text))
                << t->gameObject()->name() << ": " << t->text;
        const auto file = Pictures() / c.file;
        std::string error;
        ASSERT_TRUE(engine::RenderToPng(runtime(), file, options, &error)) << error;
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        EXPECT_GT(CountNear(png, {0x1C, 0x24, 0x33, 255}), 40000) << "the window";
        SDL_FreeSurface(png);
        Vessmark::UIManager::Instance()->Hide(c.panel);
    }
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

}  // namespace
