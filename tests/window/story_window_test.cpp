// The story prologue drawn by the window: a fresh folder booted through the boot piece into the first
// timeline, the frame kept under the build folder's pictures/ (story.png) for a person to look at; and the
// window's own first start (the screenshot command without a save) in the prologue too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/window/png_pixels.h"
#include "ui/story/story_panel.h"

namespace {

using Picture = testing_support::PngPixels;
// The drapes blend with what is behind them: colours count within 24 in each channel.
constexpr int kNear = 24;

engine::Rect RectOf(const engine::Graphic* g) {
    return engine::ScreenRectOf(static_cast<const engine::RectTransform*>(g->transform()), g->canvas());
}

class StoryWindowTest : public testing_support::BootTest {};

TEST_F(StoryWindowTest, TheFirstTimelineBehindTheCurtain) {
    game::sim::BootOptions o = Options();
    Boot(o);
    // The loading panel's 5 s, the start delay, then half the first timeline.
    Step(8 * 30);
    auto* story = Vessmark::UIManager::Instance()->FindUI<game::StoryPanel>();
    ASSERT_NE(story, nullptr);
    ASSERT_NE(story->current.get(), nullptr);
    EXPECT_EQ(story->current->state(), engine::PlayState::Playing);

    const std::filesystem::path kept = MINECASTLE_PICTURES_DIR;
    std::filesystem::create_directories(kept);
    const auto file = kept / "story.png";
    engine::WindowOptions options;
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(boot_->runtime(), file, options, &error)) << error;
    const Picture png(file);
    ASSERT_TRUE(png.loaded());

    for (const engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
        if (t->text.empty() || !t->isActiveAndEnabled()) continue;
        EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text))
            << t->gameObject()->name() << ": " << t->text;
    }
    for (const engine::TextMesh* t : engine::FindObjectsOfType<engine::TextMesh>()) {
        if (!t->text.empty() && t->isActiveAndEnabled()) {
            EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text)) << t->gameObject()->name();
        }
    }
    // The curtain's pelmet and both drapes, and the skip button's label.
    engine::Transform* curtain = story->curtain.get();
    for (const char* part : {"skeleton", "Left", "Right"}) {
        const auto* g = curtain->Find(part)->gameObject()->GetComponent<engine::Graphic>();
        ASSERT_NE(g, nullptr) << part;
        EXPECT_GT(png.ShareNear(RectOf(g), g->color, kNear), 0.3) << part;
    }
    const auto* skip = story->skipBtn->gameObject()->GetComponentInChildren<engine::Text>();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->text, "跳过");
    EXPECT_GT(png.ShareNear(RectOf(skip), skip->color, kNear), 0.02) << "the skip label is drawn";
}

#ifdef MINECASTLE_PATH
// The window's first start: the screenshot command in a fresh folder of its own stands in the prologue.
TEST_F(StoryWindowTest, TheFirstStartOfTheGamePlaysThePrologue) {
    const std::filesystem::path kept = MINECASTLE_PICTURES_DIR;
    std::filesystem::create_directories(kept);
    const auto out = kept / "story-command.png";
    std::filesystem::remove(out);
    const std::string command = std::string("'") + MINECASTLE_PATH + "' --data-dir '" + DataDir().string() +
                                "' screenshot --start \"2027-01-04 09:00:00\" --seconds 8 --out '" +
                                out.string() + "' > '" + (Folder() / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Picture png(out);
    ASSERT_TRUE(png.loaded());
    // The pelmet's red across the top of the battle strip.
    EXPECT_GT(png.ShareNear({0, 1280 - 300, 720, 200},
                            engine::Color{0x7A / 255.f, 0x1F / 255.f, 0x2B / 255.f, 1}, kNear),
              0.05);
}
#endif

}  // namespace
