// The mine through the mine-yard camera: a running, a dead and a locked shaft drawn into a PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/window/window.h"
#include "mine/produce_line.h"
#include "tests/support/mine_fixture.h"

namespace {

// The picture's colour at an engine screen point (origin bottom-left).
SDL_Color PixelAt(SDL_Surface* s, engine::Vector3 screen) {
    const int x = static_cast<int>(screen.x), y = s->h - 1 - static_cast<int>(screen.y);
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) {
        ADD_FAILURE() << "(" << screen.x << ", " << screen.y << ") is off the picture";
        return {};
    }
    auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
              static_cast<ptrdiff_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

int Brightness(SDL_Color c) {
    return c.r + c.g + c.b;
}

class MineWindowTest : public testing_support::MineTest {};

TEST_F(MineWindowTest, ARunningADeadAndALockedShaftThroughTheMineYardCamera) {
    AddShafts(3);
    InitShafts();
    // Shafts 1 and 2 were open; the castle fell and shaft 1 was revived: shaft 2 is dead, shaft 3 locked.
    player().SetHighestUnlockLevel(2, false);
    player().SetReviveLine(1);
    RunShaft(1);
    WaitLock(2);
    Shaft(3)->Reborn(false);
    FrameSeconds(3);  // miners out and walking
    ASSERT_TRUE(Shaft(1)->IsRunning());
    ASSERT_TRUE(Shaft(2)->deadGroup->activeSelf());

    const auto file = dataDir() / "mine.png";
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(runtime(), file, {}, &error)) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);

    // Near each background's lower left corner, where nothing else is drawn: the running shaft in its own
    // colour, the dead and the locked one in the gray material's.
    engine::Camera* camera = MineCamera();
    int shown[3] = {};
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const engine::Vector3 corner =
            Shaft(id)->background->transform()->position() + engine::Vector3{-4.8f, -1.05f, 0};
        const engine::Vector3 screen = camera->WorldToScreenPoint(corner);
        EXPECT_LT(screen.y, 0.4f * static_cast<float>(runtime().screenHeight()));  // inside the mine yard
        shown[id - 1] = Brightness(PixelAt(png, screen));
    }
    EXPECT_GT(shown[0], 0);
    EXPECT_GT(shown[0], shown[1] * 3 / 2);
    EXPECT_GT(shown[0], shown[2] * 3 / 2);
    SDL_FreeSurface(png);
}

}  // namespace
