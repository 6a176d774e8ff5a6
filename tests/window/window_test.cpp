/*
 * Checks what the engine draws and how a real window feeds input to it. The drawing tests build a
 * small scene, step it, render it to a PNG in the fixture's data folder and read pixels back. The
 * input tests open a window, push made-up SDL events, and need PumpEvents() and then Step() before
 * the result can be seen; they are skipped without a display. Pictures are 720 by 1280 with rows
 * counted from the top, while UI and world positions have y pointing up, so expected rows are
 * flipped by hand.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/camera.h"
#include "engine/render/material.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_helpers.h"
#include "tests/window/png_pixels.h"

using namespace engine;

namespace {

using Pixels = testing_support::PngPixels;

// A frame around a hole: the outer rectangle and the hole's corners, eight triangles between them.
class FrameGraphic : public Graphic {
public:
    // The corners are in the graphic's own coordinates, like rect(). In a 400 by 400 rectangle
    // running from -200 to 200, the defaults leave a hole of 100 by 100 in the middle.
    Vector2 holeMin{-50, -50}, holeMax{50, 50};
    bool drawsMesh() const override { return true; }

protected:
    // Vertices 0 to 3 are the outer corners, clockwise from the top left, and 4 to 7 the hole's
    // corners in the same order. The triangles rely on this pairing: hole corner i + 4 faces outer
    // corner i.
    void OnPopulateMesh(VertexHelper& vh) const override {
        Rect r = rectTransform()->rect();
        for (Vector2 p : {Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
                          Vector2{r.xMax(), r.yMin()}, Vector2{r.xMin(), r.yMin()},
                          Vector2{holeMin.x, holeMax.y}, holeMax, Vector2{holeMax.x, holeMin.y}, holeMin})
            vh.AddVert({p.x, p.y, 0}, color);
        for (int i = 0; i < 4; ++i) {
            // Each turn fills one side of the frame with two triangles. The modulo closes the
            // ring: for i = 3 the indices are o = 3, o2 = 0, h = 7 and h2 = 4, which is the left
            // side.
            int o = i, o2 = (i + 1) % 4, h = i + 4, h2 = (i + 1) % 4 + 4;
            vh.AddTriangle(h, o, o2);
            vh.AddTriangle(h, o2, h2);
        }
    }
};

// Counts the submit events that reach the object it sits on.
class SubmitCounter : public Component, public ISubmitHandler {
public:
    int submits = 0;
    void OnSubmit(BaseEventData&) override { ++submits; }
};

class WindowTest : public testing_support::GameTest {
protected:
    std::filesystem::path Out(const char* name) { return dataDir() / name; }
};

TEST_F(WindowTest, AToastScreenshotShowsItsChineseText) {
    const std::string text = "魔晶不足！";
    WindowOptions options;
    // Checked before any drawing, because boxes drawn for missing glyphs could also be bright and
    // would pass the pixel count below.
    ASSERT_TRUE(FontCovers(options.fontPath, text)) << "the font draws boxes for " << text;
    EXPECT_FALSE(FontCovers(options.fontPath, "\xF0\x9F\x82\xA1"));  // a playing card: not in the font
    // Stray continuation bytes (once read as a four-byte lead spelling "A"): invalid, so not covered.
    EXPECT_FALSE(FontCovers(options.fontPath, "\x80\x80\x81\x81"));

    Vessmark::Toast::Show(text);
    // Half a second in, the toast must still be showing: its tip is looked up through Current()
    // after the picture is taken.
    StepSeconds(0.5);
    std::string error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("shot.png"), options, &error)) << error;
    Pixels png(Out("shot.png"));
    ASSERT_TRUE(png.loaded());
    EXPECT_EQ(png.width(), 720);
    EXPECT_EQ(png.height(), 1280);
    // The tip's rectangle on the screen, from the top.
    Rect tip = ScreenRectOf(
        static_cast<RectTransform*>(Vessmark::Toast::Current()->list[0].get()->transform()), nullptr);
    // The screen rectangle's y grows upwards, so its upper edge becomes the first picture row by
    // subtraction: a yMax of 700 gives row 580.
    int top = 1280 - static_cast<int>(tip.yMax());
    int x0 = static_cast<int>(tip.x), x1 = static_cast<int>(tip.xMax());
    int bright = png.CountBright(x0, top, x1, top + static_cast<int>(tip.height));
    EXPECT_GT(bright, 300);                             // the text is drawn
    EXPECT_EQ(png.CountBright(0, 0, 720, top - 2), 0);  // and nothing bright above it
    // Both samples lie 4 pixels in from a corner, one of the tip and one of the picture. The + 1
    // lets the box be equally dark, but not brighter.
    SDL_Color inside = png.Pixel(x0 + 4, top + 4);      // the tip's dark box over the background
    SDL_Color outside = png.Pixel(4, 4);
    EXPECT_LT(inside.r, outside.r + 1);
}

TEST_F(WindowTest, ScreenshotsDrawWidgetsAndTheImmediateModeWindows) {
    Canvas* canvas = CreateCanvas("Canvas");
    auto* box = testing_support::Box(canvas->rectTransform(), "Red", {0, 0}, {100, 100}, Color::red());
    (void)box;
    GuiHost::Get().AddDrawer([](Gui& gui) {
        gui.BeginWindow("Console", {10, 10, 300, 200});
        gui.Label("hello");
        gui.EndWindow();
    });
    Step(1);
    std::string error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("widgets.png"), {}, &error)) << error;
    Pixels png(Out("widgets.png"));
    ASSERT_TRUE(png.loaded());
    // The red box is 100 by 100 around the middle, so it covers 310..410 across and 590..690 down,
    // with this pixel at its centre.
    SDL_Color centre = png.Pixel(360, 640);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 50);
    // The console window's title bar is not the background.
    SDL_Color bar = png.Pixel(100, 15);
    // The bottom right corner is clear of both the red box and the console window, which ends at x
    // = 310, so it serves as the background sample.
    SDL_Color bg = png.Pixel(700, 1270);
    EXPECT_TRUE(bar.r != bg.r || bar.g != bg.g || bar.b != bg.b);
}

TEST_F(WindowTest, SkeletonsShowTheNameOfWhatTheyPlay) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // The miner is left at the origin, so a camera moved only along z has it in the middle of the
    // picture, at (360, 640).
    cam->transform()->SetPosition({0, 0, -10});
    auto* rig = Resources::Load<SkeletonDataAsset>("Skeleton/TestRig");
    GameObject* miner = GameObject::Create("Miner");
    auto* world = miner->AddComponent<SkeletonAnimation>();
    world->skeletonDataAsset = rig;
    world->Initialize();
    world->state()->SetAnimation(0, "walk", true);
    Canvas* canvas = CreateCanvas("Canvas");
    GameObject* ball = CreateUIObject("Ball", canvas->transform());
    auto* rt = static_cast<RectTransform*>(ball->transform());
    rt->SetSizeDelta({200, 60});
    // 400 above the centre is row 640 - 400 = 240. With a size of 200 by 60 the widget covers
    // 260..460 across and 210..270 down, the area counted below.
    rt->SetAnchoredPosition({0, 400});
    auto* widget = ball->AddComponent<SkeletonGraphic>();
    // A dark box keeps its own area out of the bright count, which leaves the letters.
    widget->color = Color::black();
    widget->skeletonDataAsset = rig;
    widget->Initialize();
    widget->state()->SetAnimation(0, "hot", false);
    Step(1);
    std::string error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("skeletons.png"), {}, &error)) << error;
    Pixels png(Out("skeletons.png"));
    ASSERT_TRUE(png.loaded());
    EXPECT_GT(png.CountBright(300, 628, 420, 652), 20);  // "walk" at the world origin, the screen's centre
    EXPECT_GT(png.CountBright(260, 210, 460, 270), 20);  // the widget's animation over its dark box
    EXPECT_EQ(png.CountBright(0, 0, 720, 200), 0);
}

TEST_F(WindowTest, AFrameMeshIsPaintedAroundItsHole) {
    Canvas* canvas = CreateCanvas("Canvas");
    GameObject* go = CreateUIObject("Cover", canvas->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({400, 400});
    go->AddComponent<FrameGraphic>()->color = Color::white();
    Step(1);
    std::string error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("frame.png"), {}, &error)) << error;
    Pixels png(Out("frame.png"));
    ASSERT_TRUE(png.loaded());
    // The cover spans 160..560 across and 440..840 down; the hole 310..410 and 590..690.
    EXPECT_EQ(png.CountBright(165, 445, 555, 585), 390 * 140) << "the frame above the hole is filled";
    // The probes stay 5 pixels inside the edges, so blending along an edge cannot disturb an exact
    // count. Here 165..305 by 595..685 must be bright throughout, 140 * 90 = 12600 pixels.
    EXPECT_EQ(png.CountBright(165, 595, 305, 685), 140 * 90) << "and beside it";
    EXPECT_EQ(png.CountBright(315, 595, 405, 685), 0) << "the hole shows the background";
    EXPECT_EQ(png.CountBright(0, 0, 720, 430), 0) << "nothing outside the cover";
}

TEST_F(WindowTest, ATextInTheWorldIsDrawnAtItsPlaceThroughTheMainCamera) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // The orthographic size is half the view's height: 2 * 6.4 = 12.8 units over 1280 rows.
    cam->AddComponent<Camera>()->orthographicSize = 6.4f;  // 100 pixels a world unit
    cam->transform()->SetPosition({0, 0, -10});
    GameObject* go = GameObject::Create("Gold");
    go->transform()->SetPosition({1, -2, 0});  // the screen point (460, 840) from the top
    go->transform()->SetLocalScale({2, 2, 1});
    auto* label = go->AddComponent<TextMesh>();
    label->text = "金币";
    label->fontSize = 20;
    label->characterSize = 0.01f;  // 0.2 world units, 0.4 with the scale: 40 pixels tall
    label->anchor = TextAnchor::MiddleCenter;
    Step(1);
    std::string error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("text_mesh.png"), {}, &error)) << error;
    Pixels png(Out("text_mesh.png"));
    ASSERT_TRUE(png.loaded());
    // Two letters about as wide as tall, centred on the point.
    EXPECT_GT(png.CountBright(415, 815, 505, 865), 100);
    // These four areas cover the whole picture outside 415..505 by 815..865, so a single bright
    // pixel elsewhere fails. That box is the expected 80 by 40 of text with 5 pixels to spare on
    // each side.
    EXPECT_EQ(png.CountBright(0, 0, 720, 815), 0);
    EXPECT_EQ(png.CountBright(0, 865, 720, 1280), 0);
    EXPECT_EQ(png.CountBright(0, 815, 415, 865), 0);
    EXPECT_EQ(png.CountBright(505, 815, 720, 865), 0);
}

TEST_F(WindowTest, AnImageWithAGrayscaleMaterialIsDrawnInTheLumaOfItsColourAndPicture) {
    // A picture red on its left half and green on its right.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(pic, nullptr);
    SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
    SDL_FillRect(pic, &left, SDL_MapRGBA(pic->format, 255, 0, 0, 255));
    SDL_FillRect(pic, &right, SDL_MapRGBA(pic->format, 0, 255, 0, 255));
    // The sprite names its picture by file path, so the surface is written out first and can be
    // freed before anything is drawn.
    ASSERT_EQ(IMG_SavePNG(pic, Out("pic.png").c_str()), 0);
    SDL_FreeSurface(pic);
    // The test keeps ownership and hands the images a plain pointer, so the sprite has to live
    // until the render is done.
    auto sprite = std::make_unique<Sprite>();
    sprite->width = 20;
    sprite->height = 10;
    sprite->file = Out("pic.png").string();
    auto* gray = Resources::Load<Material>("Material/Gray");
    ASSERT_NE(gray, nullptr);

    Canvas* canvas = CreateCanvas("Canvas");
    auto image = [&](const char* name, Vector2 at, Color color, bool withPicture, bool grayscale) {
        Image* img = testing_support::Box(canvas->rectTransform(), name, at, {200, 100}, color);
        if (withPicture) img->sprite = sprite.get();
        if (grayscale) img->material = gray;
    };
    image("White", {-150, 0}, Color::white(), true, true);         // x 110..310, y 590..690 from the top
    image("Tinted", {150, 0}, {0.5f, 1, 1, 1}, true, true);        // x 410..610
    image("Plain", {0, 300}, {0.2f, 0.8f, 0.4f, 1}, false, true);  // y 290..390
    image("Colour", {0, -300}, Color::white(), true, false);       // y 890..990
    Step(1);
    std::string error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("gray.png"), {}, &error)) << error;
    Pixels png(Out("gray.png"));
    ASSERT_TRUE(png.loaded());
    struct Case {
        int x, y;
        // For the tinted red half the product is (0.5, 0, 0), giving 255 * 0.299 * 0.5 = 38.
        // Multiplying the luma of the tint, 0.85, by that of the red, 76, would give 65, so this
        // case tells the two orders apart.
        int luma;  // 255 x (0.299 r + 0.587 g + 0.114 b) of colour times picture
        const char* what;
    };
    // The picture is stretched to 200 across, so its colours meet in the middle of each image: at
    // x = 210 for White and 510 for Tinted. The samples sit in the centre of each half, away from
    // the filtered seam.
    const Case cases[] = {
        {160, 640, 76, "red under white"},
        {260, 640, 150, "green under white"},
        {460, 640, 38, "red under (0.5, 1, 1): the luma of the product, not 65 of the two lumas"},
        {560, 640, 150, "green under (0.5, 1, 1)"},
        {360, 340, 147, "a plain rectangle of (0.2, 0.8, 0.4)"},
    };
    for (const auto& c : cases) {
        SDL_Color got = png.Pixel(c.x, c.y);
        EXPECT_EQ(got.r, got.g) << c.what;
        EXPECT_EQ(got.g, got.b) << c.what;
        // Gray means exactly equal channels, but the level itself may be off by 2 for rounding.
        EXPECT_NEAR(got.r, c.luma, 2) << c.what;
    }
    // Without the material the picture keeps its colours.
    SDL_Color red = png.Pixel(310, 940), green = png.Pixel(410, 940);
    // This image spans 260..460 with its seam at 360, so x = 310 and x = 410 are the centres of
    // the red and green halves.
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 50);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 50);
}

TEST_F(WindowTest, AWindowTurnsMouseClicksIntoPointerEvents) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run for this one)";
    Canvas* canvas = CreateCanvas("Canvas");
    auto* b = testing_support::Box(canvas->rectTransform(), "Ok", {0, 0}, {200, 200})
                  ->gameObject()
                  ->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener(this, [&] { ++clicks; });
    Window window;
    WindowOptions options;
    options.scale = 0.5f;
    std::string error;
    ASSERT_TRUE(window.Open(runtime(), options, &error)) << error;
    window.Present();
    // Press and release are both queued before the one PumpEvents() and Step() below, so a click
    // that begins and ends within a single frame must still count.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 180;  // the window's centre at half scale
        e.button.y = 320;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    window.PumpEvents();
    Step(1);
    window.Present();
    EXPECT_EQ(clicks, 1);

    // Return submits to what the click selected.
    auto* counter = b->gameObject()->AddComponent<SubmitCounter>();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    // SDL_PushEvent copies the event into its queue, so the same struct can be turned into the
    // release without changing the press already queued.
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    window.PumpEvents();
    Step(1);
    EXPECT_EQ(counter->submits, 1);
}

TEST_F(WindowTest, AScreenshotTakenWhileTheWindowIsOpenLeavesItsConsoleToTheWindow) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run for this one)";
    std::vector<const Gui*> drawnOn;
    // The drawer notes which Gui it is called with; the addresses are only compared later, to tell
    // the window's own from the recording one.
    GuiHost::Get().AddDrawer([&](Gui& gui) { drawnOn.push_back(&gui); });
    Window window;
    WindowOptions options;
    options.scale = 0.5f;
    options.sound = false;
    std::string error;
    ASSERT_TRUE(window.Open(runtime(), options, &error)) << error;
    ASSERT_TRUE(RenderToPng(runtime(), Out("open.png"), options, &error)) << error;
    // Calls made while opening the window and taking the screenshot are dropped, so that the count
    // below covers just the next step and present.
    drawnOn.clear();
    Step(1);
    window.Present();
    // Once, by the window's own frame, never on the recording stand-in.
    ASSERT_EQ(drawnOn.size(), 1u);
    EXPECT_NE(drawnOn[0], &GuiHost::Get().recording());
}

TEST_F(WindowTest, AWindowSendsTheWheelToTheScrollViewUnderTheMouse) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run for this one)";
    Canvas* canvas = CreateCanvas("Canvas");
    auto* view = testing_support::Box(canvas->rectTransform(), "List", {0, 0}, {300, 300});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Rows of 700 in a view of 300 leave 400 to scroll. That is the divisor in the checks: moving
    // by a sensitivity of, say, 20 would change the normalized position by 20 / 400 = 0.05.
    scroll->content =
        testing_support::Box(view->rectTransform(), "Rows", {0, 0}, {300, 700})->rectTransform();
    // Starting from 0 makes the expected position equal to the distance of one notch.
    scroll->SetVerticalNormalizedPosition(0);
    Window window;
    WindowOptions options;
    options.scale = 0.5f;
    std::string error;
    ASSERT_TRUE(window.Open(runtime(), options, &error)) << error;
    window.Present();
    // The wheel event carries the mouse position itself, in window pixels, and no motion event is
    // sent before it, so the target has to be found from these fields.
    auto wheel = [&](int windowX, int windowY) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = -1;  // a notch towards the player
        e.wheel.mouseX = windowX;
        e.wheel.mouseY = windowY;
        SDL_PushEvent(&e);
        window.PumpEvents();
        Step(1);
    };
    wheel(180, 320);  // the window's centre at half scale: over the list
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), scroll->scrollSensitivity / 400);
    // At half scale the list covers 105..255 by 245..395 of the window, so (10, 10) misses it and
    // the position must stay where the first notch left it.
    wheel(10, 10);  // over nothing
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), scroll->scrollSensitivity / 400);
}

}  // namespace
