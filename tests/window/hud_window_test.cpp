// The head-up display in play, drawn by the window into a PNG: the mid-game save booted through the boot
// piece, 20 s played, the frame kept in the build folder (screenshots/hud.png) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/window/png_pixels.h"
#include "ui/hud/hud_manager.h"
#include "ui/hud/hud_panel.h"
#include "ui/hud/pass_panel.h"

namespace {

using engine::GameObject;

using Png = testing_support::PngPixels;
// The tolerance, in each channel, of a widget's colour as drawn.
constexpr int kNear = 14;

engine::Rect RectOf(const engine::Graphic* g) {
    return engine::ScreenRectOf(static_cast<const engine::RectTransform*>(g->transform()), g->canvas());
}

// The share of the graphic's rectangle drawn in its own colour.
double Coverage(const Png& png, const engine::Graphic* g) {
    const engine::Rect r = RectOf(g);
    const double area = static_cast<double>(r.width) * r.height;
    return area > 0 ? png.CountNear(r, g->color, kNear) / area : 0;
}

// The share of the text's rectangle drawn in its (light) colour: the glyphs.
double Ink(const Png& png, const engine::Text* t) {
    return Coverage(png, t);
}

class HudWindowTest : public testing_support::BootTest {};

TEST_F(HudWindowTest, TheMidGameDisplayInPlay) {
    game::sim::BootOptions o = Options();
    o.save = "tests/fixtures/saves/mid.kvs";
    o.seed = 0;
    Boot(o);
    Step(20 * 30);
    // Then on until a monster has been hit and still stands, so that its bar is in the picture (when that
    // comes depends on the tables' balance; at most 40 s more).
    auto monsterHit = [] {
        for (const engine::Slider* bar : engine::FindObjectsOfType<engine::Slider>()) {
            if (bar->gameObject()->name().rfind("hpTemplate", 0) == 0 && bar->value() > 0.1f &&
                bar->value() < 1.f)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 40 * 30 && !monsterHit(); ++i)
        Step(1);
    std::filesystem::path shots = MINECASTLE_SCREENSHOTS_DIR;
    std::filesystem::create_directories(shots);
    const auto file = shots / "hud.png";
    engine::WindowOptions options;
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(boot_->runtime(), file, options, &error)) << error;
    const Png png(file);
    ASSERT_TRUE(png.loaded());

    // Every text drawn has its glyphs in the font: no box in place of a character.
    int texts = 0;
    for (const engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
        if (t->text.empty() || !t->isActiveAndEnabled()) continue;
        ++texts;
        EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text))
            << t->gameObject()->name() << ": " << t->text;
    }
    for (const engine::TextMesh* t : engine::FindObjectsOfType<engine::TextMesh>()) {
        if (!t->text.empty() && t->isActiveAndEnabled()) {
            EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text)) << t->gameObject()->name();
        }
    }
    EXPECT_GT(texts, 20);

    auto* hud = Vessmark::UIManager::Instance()->FindUI<game::HUDPanel>();
    auto* stage = Vessmark::UIManager::Instance()->FindUI<game::PassPanel>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(stage, nullptr);
    // The counters, the level and the stage with its waves are written.
    EXPECT_EQ(hud->lvInfo->text, "等级 25");
    EXPECT_EQ(stage->levelText->text, "第 16 关");
    for (const engine::Text* t :
         {hud->lvInfo.get(), hud->exp_text.get(), hud->gold.get(), hud->diamond.get(), hud->hpInfo.get(),
          stage->levelText.get(), stage->curGroupText.get(), stage->allGroupText.get()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isActiveAndEnabled()) << t->gameObject()->name();
        EXPECT_GT(Ink(png, t), 0.01) << t->gameObject()->name() << " \"" << t->text << "\" is not drawn";
    }
    // The experience bar's back, the castle bar's fill and the feature buttons in their colours.
    const auto* expBack = hud->exp->GetComponent<engine::Image>();
    EXPECT_GT(Coverage(png, expBack) +
                  Coverage(png, hud->exp->fillRect->gameObject()->GetComponent<engine::Image>()),
              0.3);
    EXPECT_GT(Coverage(png, hud->hp_color_img.get()), 0.3) << "the castle bar";
    for (const char* button :
         {"settingBtn", "turntableBtn", "castleBtn", "rebornBtn", "heroBtn", "shopBtn", "taskBtn"}) {
        const auto* image =
            hud->group->transform()->Find(button)->gameObject()->GetComponent<engine::Image>();
        EXPECT_GT(Coverage(png, image), 0.3) << button;
    }

    // Over the battle: the slot buttons, the heroes' bars and the bars of the monsters hit so far.
    const auto* overlay = engine::FindObjectOfType<game::HUDManager>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->addBtns().empty());
    for (const auto& slot : overlay->addBtns()) {
        const GameObject* mark = nullptr;
        for (const char* child : {"add", "lock"}) {
            const GameObject* c = slot->transform()->Find(child)->gameObject();
            if (c->activeInHierarchy()) mark = c;
        }
        if (mark) {
            EXPECT_GT(Coverage(png, mark->GetComponent<engine::Image>()), 0.3) << "a slot button";
        }
    }
    // Bars may cover one another: each kind is there, and at least one of each is seen.
    int monsterBars = 0, heroBars = 0, monstersSeen = 0, heroesSeen = 0;
    for (const engine::Slider* bar : engine::FindObjectsOfType<engine::Slider>()) {
        if (bar->gameObject()->name().rfind("hpTemplate", 0) != 0 &&
            bar->gameObject()->name().rfind("heroHp", 0) != 0)
            continue;
        if (bar == overlay->hpTemplate.get() || bar == overlay->heroHp.get()) continue;
        const auto* fill =
            bar->fillRect ? bar->fillRect->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (!fill) continue;
        const bool hero = bar->gameObject()->name().rfind("heroHp", 0) == 0;
        const bool seen = bar->value() > 0.1f && Coverage(png, fill) > 0.3;
        ++(hero ? heroBars : monsterBars);
        (hero ? heroesSeen : monstersSeen) += seen;
    }
    EXPECT_EQ(heroBars, 3) << "the three placed heroes";
    EXPECT_GE(monsterBars, 1) << "the monsters hit so far";
    EXPECT_GE(heroesSeen, 1);
    EXPECT_GE(monstersSeen, 1);
}

#ifdef MINECASTLE_PATH
// The README's command for the same picture: the save copied into a fresh folder of its own.
TEST_F(HudWindowTest, TheScreenshotCommandPlaysTheSaveFromItsStart) {
    const std::filesystem::path shots = MINECASTLE_SCREENSHOTS_DIR;
    std::filesystem::create_directories(shots);
    const auto out = shots / "hud-command.png";
    std::filesystem::remove(out);
    const std::string command =
        std::string("'") + MINECASTLE_PATH +
        "' screenshot --save tests/fixtures/saves/mid.kvs --start \"2027-01-04 09:00:00\" "
        "--seconds 20 --out '" +
        out.string() + "' > '" + (Folder() / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Png png(out);
    ASSERT_TRUE(png.loaded());
    EXPECT_EQ(png.width(), 720);
    EXPECT_EQ(png.height(), 1280);
    // The castle bar's green across the top of the screen: the display is up.
    EXPECT_GT(png.CountNear({40, 1280 - 100, 640, 60},
                            engine::Color{0x4C / 255.f, 0xC0 / 255.f, 0x4C / 255.f, 1}, kNear),
              2000);
}
#endif

}  // namespace
