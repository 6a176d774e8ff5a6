// What the cameras paint: split views, tints and pictures drawn into textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/window/window.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_helpers.h"
#include "tests/window/png_pixels.h"

using namespace engine;

namespace {

using Png = testing_support::PngPixels;

// Within two steps of the colour's bytes.
::testing::AssertionResult Looks(SDL_Color got, Color want) {
    const SDL_Color w = Png::Bytes(want);
    // The three differences share one budget of 6: (2, 2, 2) off passes, and so does (6, 0, 0),
    // but (3, 3, 1) fails. The bytes are widened to int first, so a difference may be negative
    // before abs; alpha is not compared.
    int d = std::abs(got.r - w.r) + std::abs(got.g - w.g) + std::abs(got.b - w.b);
    if (d <= 6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want (" << int(w.r)
           << ", " << int(w.g) << ", " << int(w.b) << ")";
}

// Builds small scenes in code and renders them to PNGs in the data directory. Screen points count
// y upwards from the bottom, on a picture 720 wide and 1280 high, so the result of
// WorldToScreenPoint goes straight into At.
class CameraWindowTest : public testing_support::GameTest {
protected:
    std::filesystem::path Shot(const char* name) {
        auto file = dataDir() / name;
        std::string error;
        // EXPECT, since an ASSERT cannot be used in a function that returns a value; after a
        // failure the path is still handed back.
        EXPECT_TRUE(RenderToPng(runtime(), file, {}, &error)) << error;
        return file;
    }
    // Bit n of the mask stands for layer n. The tests put their cameras at z -10, facing sprites
    // at z 0.
    Camera* NewCamera(const char* name, Vector3 at, float depth, int mask, Color bg) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        c->backgroundColor = bg;
        return c;
    }
    SpriteRenderer* Sprite(const char* name, Vector3 at, int layer, Color color, Vector2 size = {2, 2}) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->color = color;
        s->size = size;
        return s;
    }
};

TEST_F(CameraWindowTest, TwoCamerasSplitTheScreen) {
    const Color sky{0.2f, 0.4f, 0.8f}, yardBg{0.3f, 0.2f, 0.1f};
    Camera* main = NewCamera("Main", {0, 30, -10}, 0, ~(1 << 8), sky);
    // Half the view's height: 1280 px cover 160/9 units, so 72 px make one unit.
    main->orthographicSize = 80.0f / 9.0f;
    Camera* yard = NewCamera("Yard", {0, 0, -10}, 1, 1 << 8, yardBg);
    // The lower 0.4 of the screen, up to y 512. The depth of 1 draws this camera after the main
    // one, at 0.
    yard->rect = {0, 0, 1, 0.4f};
    yard->clearFlags = CameraClearFlags::Nothing;
    Sprite("Fighter", {0, 32, 0}, 0, Color::red());
    Sprite("Shaft", {0, 0, 0}, 8, Color::green());
    Sprite("MineOnlyAbove", {3, 32, 0}, 8, Color::yellow());  // where only the main camera looks
    Sprite("UnderTheYard", {-3, 23, 0}, 0, Color::white());   // the main camera's, below the boundary
    Step();
    {
        Png png(Shot("split.png"));
        ASSERT_TRUE(png.loaded());
        EXPECT_TRUE(Looks(png.At(main->WorldToScreenPoint({0, 32, 0})), Color::red()));
        EXPECT_TRUE(Looks(png.At(yard->WorldToScreenPoint({0, 0, 0})), Color::green()));
        EXPECT_TRUE(Looks(png.At(main->WorldToScreenPoint({3, 32, 0})), sky)) << "layer 8 is not the main's";
        // 640 + (23 - 30) * 72 = 136, below 512. The ASSERT guards this premise, without which the
        // next check would prove nothing about the yard camera.
        Vector3 under = main->WorldToScreenPoint({-3, 23, 0});
        ASSERT_LT(under.y, yard->pixelRect().yMax());
        EXPECT_TRUE(Looks(png.At(under), Color::white())) << "the yard camera clears nothing";
        EXPECT_TRUE(Looks(png.At({700, 20, 0}), sky));
    }
    yard->clearFlags = CameraClearFlags::SolidColor;
    Step();
    Png png(Shot("split-cleared.png"));
    // The yard camera now fills its part first and so paints over the white sprite; above y 512
    // the sky remains.
    EXPECT_TRUE(Looks(png.At(main->WorldToScreenPoint({-3, 23, 0})), yardBg));
    EXPECT_TRUE(Looks(png.At({700, 20, 0}), yardBg));
    EXPECT_TRUE(Looks(png.At({700, 1200, 0}), sky));
}

TEST_F(CameraWindowTest, AFlashAddsItsEmissionOverTheMaterialsTint) {
    Camera* cam = NewCamera("Main", {0, 0, -10}, 0, -1, Color::black());
    SpriteRenderer* flashed = Sprite("Flashed", {-2, 0, 0}, 0, {0.2f, 0.2f, 0.2f});
    MaterialPropertyBlock block;
    block.SetColor("_Emission", {0.6f, 0, 0, 1});
    flashed->SetPropertyBlock(&block);
    SpriteRenderer* grey = Sprite("Grey", {2, 0, 0}, 0, Color::white());
    grey->material = Resources::Load<Material>("Material/produceLineGray");
    ASSERT_TRUE(grey->material);
    Step();
    Png png(Shot("tint.png"));
    // 0.2 + 0.6 = 0.8 in red; green and blue get no emission and stay at 0.2.
    EXPECT_TRUE(Looks(png.At(cam->WorldToScreenPoint({-2, 0, 0})), {0.8f, 0.2f, 0.2f}));
    // Taken from the loaded material, so a new tint needs no change here as long as its three
    // channels are equal.
    float g = grey->material->color.r;
    EXPECT_TRUE(Looks(png.At(cam->WorldToScreenPoint({2, 0, 0})), {g, g, g}));
}

TEST_F(CameraWindowTest, ARawImageShowsWhatItsCameraDrewIntoTheTexture) {
    NewCamera("Main", {0, 0, -10}, 0, ~(1 << 9), Color::black());
    // Layer 9 is hidden from the main camera, and depth -1 runs this one before it, so the texture
    // is filled by the time the canvas shows it.
    Camera* preview = NewCamera("Preview", {1000, 0, -10}, -1, 1 << 9, {0.1f, 0.1f, 0.3f});
    preview->orthographicSize = 2;
    // 200 x 150 has the 4:3 shape of the 400 x 300 image, so the picture is not distorted.
    preview->targetTexture = RenderTexture::GetTemporary(200, 150);
    Sprite("Model", {1000, 0, 0}, 9, {1, 0, 1}, {1, 1});
    Canvas* canvas = CreateCanvas("Canvas", 0);
    auto* holder = testing_support::Box(canvas->rectTransform(), "Screen", {0, 0}, {400, 300});
    auto* raw = holder->gameObject()->AddComponent<RawImage>();
    holder->SetEnabled(false);  // the raw image is the one graphic shown there
    raw->texture = preview->targetTexture.get();
    Step();
    Png png(Shot("raw.png"));
    EXPECT_TRUE(Looks(png.At({360, 640, 0}), {1, 0, 1})) << "the model, in the middle of the picture";
    // The image reaches 200 px sideways and 150 px upwards from the centre, so this point lies
    // just inside its corner.
    EXPECT_TRUE(Looks(png.At({360 - 180, 640 + 130, 0}), {0.1f, 0.1f, 0.3f})) << "the preview's background";
    EXPECT_TRUE(Looks(png.At({20, 20, 0}), Color::black()))
        << "the texture camera draws nothing on the screen";
    // Half the picture, stretched over the image: the model's middle moves to the right edge.
    raw->uvRect = {0, 0, 0.5f, 1};
    Step();
    Png half(Shot("raw-half.png"));
    // 195 px right of the centre is u = 0.49, inside the model around 0.5; 100 px left is u =
    // 0.125, clear of it.
    EXPECT_TRUE(Looks(half.At({360 + 195, 640, 0}), {1, 0, 1}));
    EXPECT_TRUE(Looks(half.At({360 - 100, 640, 0}), {0.1f, 0.1f, 0.3f}));
}

TEST_F(CameraWindowTest, InterfaceEffectsArePlacedInScreenPixelsOverTheCanvases) {
    NewCamera("Main", {0, 0, -10}, 0, -1, Color::black());
    Canvas* canvas = CreateCanvas("Canvas", 0);
    testing_support::Box(canvas->rectTransform(), "Panel", {0, 0}, {720, 1280}, Color::white());
    Sprite("GoldBlast", {100, 1000, 0}, 5, Color::cyan(), {60, 60});
    Step();
    Png png(Shot("effects.png"));
    EXPECT_TRUE(Looks(png.At({100, 1000, 0}), Color::cyan()));
    // The sprite is 60 px wide: 25 px from its centre is inside, 35 px is on the panel again.
    EXPECT_TRUE(Looks(png.At({100 + 25, 1000 - 25, 0}), Color::cyan()));
    EXPECT_TRUE(Looks(png.At({100 + 35, 1000, 0}), Color::white()));
}

TEST_F(CameraWindowTest, TheWorldSceneShowsTheBattleStripAboveTheMineYard) {
    SceneManager::LoadSceneNow("World");
    Step(2);
    Png png(Shot("world.png"));
    ASSERT_TRUE(png.loaded());
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(Looks(png.At({20, 1260, 0}), main->backgroundColor)) << "the sky over the battle strip";
    EXPECT_TRUE(Looks(png.At({20, 20, 0}), {0.36f, 0.25f, 0.17f})) << "the mine yard's backdrop";
    EXPECT_TRUE(Looks(png.At({20, 900, 0}), main->backgroundColor)) << "the sky over the ground";
    // 540 here and 500 below lie on either side of 0.4 * 1280 = 512.
    EXPECT_TRUE(Looks(png.At({20, 540, 0}), {0.42f, 0.55f, 0.28f})) << "the battle ground above the boundary";
    EXPECT_TRUE(Looks(png.At({20, 500, 0}), {0.36f, 0.25f, 0.17f})) << "just below it";
}

#ifdef MINECASTLE_PATH
// The command a player or a reviewer runs: the boot scene brings the world beside it, and the frame is split
// (taken once the loading screen has given way to the display). The save has taken the day's sign-in, so
// no panel covers the view.
TEST_F(CameraWindowTest, TheScreenshotCommandShowsTheSplitView) {
    const auto out = dataDir() / "screenshot.png";
    const auto save = testing_support::TestAssetsDir().parent_path() / "fixtures/saves/mid.kvs";
    // Single quotes keep paths with spaces whole. The command's output is dropped, so a failure
    // shows only as a nonzero status.
    const std::string command = std::string("'") + MINECASTLE_PATH + "' screenshot --seconds 6 --out '" +
                                out.string() + "' --data-dir '" + (dataDir() / "cli").string() +
                                "' --save '" + save.string() +
                                "' --start '2027-01-04 09:00:00' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Png png(out);
    ASSERT_TRUE(png.loaded());
    // Another process drew this picture, so there is no camera here to ask for its background and
    // the colours are written out.
    EXPECT_TRUE(Looks(png.At({20, 900, 0}), {0.45f, 0.62f, 0.82f})) << "the sky over the battle strip";
    EXPECT_TRUE(Looks(png.At({20, 540, 0}), {0.42f, 0.55f, 0.28f})) << "the battle ground above the boundary";
    EXPECT_TRUE(Looks(png.At({20, 20, 0}), {0.36f, 0.25f, 0.17f})) << "the mine yard below it";
}
#endif

}  // namespace
