/*
 * Checks that the log console reports its entries' rectangles where their text really appears in a
 * rendered picture, and that tapping such a rectangle selects its entry. The test logs two lines,
 * opens the console with a queued pointer press, renders a PNG, then reads the rectangles back
 * from the console. Those rectangles drive both the pixel count and the tap, so the render has to
 * come before either.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/window/window.h"
#include "foundation/framework/log_help.h"
#include "tests/support/game_fixture.h"
#include "tests/window/png_pixels.h"

namespace {

class LogHelpWindowTest : public testing_support::GameTest {};

// Through Dear ImGui the console draws its entries and learns where they are, so taps select them.
TEST_F(LogHelpWindowTest, TheConsoleDrawsThroughDearImGui) {
    auto* console = engine::GameObject::Create("Console")->AddComponent<Vessmark::LogHelp>();
    // Entries already held would break the exact count of two and shift the indexes 0 and 1 used
    // below.
    console->Clear(Vessmark::LogHelp::kAll);
    engine::Debug::LogError("error line drawn in red");
    engine::Debug::Log("an info line");
    runtime().input().Queue({engine::InputEvent::Kind::PointerDown, {600, 100}, 0, 2});
    Step();
    ASSERT_TRUE(console->drawing());

    auto file = dataDir() / "console.png";
    // The variable holds a whole file path, not a folder, and the picture is read back from there
    // too.
    if (const char* keep = std::getenv("MINECASTLE_KEEP_SHOT")) file = keep;
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(runtime(), file, {}, &error)) << error;
    const auto& entries = console->entries();
    ASSERT_EQ(entries.size(), 2u);
    const engine::Rect red = entries[0].rect;
    EXPECT_GT(red.width, 10);
    EXPECT_GT(entries[1].rect.width, 10);
    EXPECT_GT(red.y, entries[1].rect.y) << "newest first: the info line is above";

    const testing_support::PngPixels png(file);
    ASSERT_TRUE(png.loaded());
    // The console's rectangles count their rows from the top, as the picture does.
    const int reddish = png.CountRows(static_cast<int>(red.x), static_cast<int>(red.y),
                                      static_cast<int>(red.xMax()), static_cast<int>(red.yMax()),
                                      [](SDL_Color c) { return c.r > 180 && c.g < 80 && c.b < 80; });
    EXPECT_GT(reddish, 20) << "the error's text is red where the console says it is";

    // A tap on the drawn rectangle selects that entry.
    engine::Vector2 at = red.center();
    // Input counts y from the bottom, so the row is flipped: on a 1280-high screen, row 200
    // becomes y 1080.
    engine::Vector2 screen{at.x, static_cast<float>(engine::Screen::height()) - at.y};
    runtime().input().Queue({engine::InputEvent::Kind::PointerDown, screen, 0, 1});
    runtime().input().Queue({engine::InputEvent::Kind::PointerUp, screen, 0, 1});
    Step();
    ASSERT_NE(console->selected(), nullptr);
    EXPECT_EQ(console->selected()->condition, "error line drawn in red");
}

}  // namespace
