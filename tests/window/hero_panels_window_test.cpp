// Pictures of the hero and castle panels as the window draws them, written to the build folder's
// "pictures": the collection (locked and unlocked cards, a countdown, red dots), the detail, the castle
// panel with a placed hero and a locked slot, the picker's three row states and the preview. Every text
// drawn has its glyphs in the window's font.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/ui/panels/castle_fixture.h"
#include "tests/window/png_pixels.h"
#include "ui/panels/castle_panel.h"
#include "ui/panels/hero_choose_panel.h"
#include "ui/panels/hero_info_panel.h"
#include "ui/panels/hero_panel.h"
#include "ui/panels/preview_panel.h"

namespace {

class HeroPanelsWindowTest : public testing_support::PanelTest {
protected:
    static std::filesystem::path Pictures() {
#ifdef MINECASTLE_PATH
        auto dir = std::filesystem::path(MINECASTLE_PATH).parent_path().parent_path() / "pictures";
#else
        auto dir = std::filesystem::temp_directory_path() / "minecastle-pictures";
#endif
        std::filesystem::create_directories(dir);
        return dir;
    }
    // Renders the screen to <name>.png and checks the picture and the shown panel's texts.
    void Picture(const char* name, engine::Component* panel) {
        Frames(2);
        engine::WindowOptions options;
        const auto file = Pictures() / (std::string(name) + ".png");
        std::string error;
        ASSERT_TRUE(engine::RenderToPng(runtime(), file, options, &error)) << error;
        const testing_support::PngPixels png(file);
        ASSERT_TRUE(png.loaded()) << file;
        EXPECT_EQ(png.width(), 720);
        EXPECT_EQ(png.height(), 1280);
        int texts = 0;
        for (const engine::Text* t : panel->gameObject()->GetComponentsInChildren<engine::Text>()) {
            if (!t->gameObject()->activeInHierarchy() || t->text.empty()) continue;
            ++texts;
            EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text)) << name << ": " << t->text;
        }
        EXPECT_GT(texts, 3) << name;
    }
};

TEST_F(HeroPanelsWindowTest, TheHeroAndCastlePanelsAsTheWindowDrawsThem) {
    Boot();
    for (int id : {1, 2, 4})
        Unlock(id);
    roster().AddDebris(3, data().GetHeroConfig(3)->itemNum);
    roster().SetHeroHP(2, 0);
    pd().AddGold(1e7);
    pd().AddDiamond(500);
    pd().SetBattlefieldLevel(4);
    pd().SaveHeroUseList(0, 1);
    castle()->CreateHero(1, 0);

    auto* heroes = Open<game::HeroPanel>("HeroPanel");
    ASSERT_NE(heroes, nullptr);
    Picture("hero_collection", heroes);
    heroes->item_list.front()->OnHeroInfo();
    auto* detail = Vessmark::UIManager::Instance()->FindUI<game::HeroInfoPanel>();
    ASSERT_NE(detail, nullptr);
    Picture("hero_detail", detail);
    detail->OnClose();
    heroes->Hide();

    auto* castlePanel = Open<game::CastlePanel>("CastlePanel");
    ASSERT_NE(castlePanel, nullptr);
    Picture("castle", castlePanel);
    pd().SaveHeroUseList(1, 4);  // hero 4 on the archer slot: "已上阵"; hero 2 is dead, not listed
    Unlock(5);
    auto* picker = Open<game::HeroChoosePanel>("HeroChoosePanel", 4,
                                               std::any(std::vector<std::any>{2, game::HeroType::Warrior}));
    ASSERT_NE(picker, nullptr);
    Picture("hero_picker", picker);
    picker->Hide();
    auto* preview = Open<game::PreviewPanel>("PreviewPanel", 5);
    ASSERT_NE(preview, nullptr);
    Picture("castle_preview", preview);
}

}  // namespace
