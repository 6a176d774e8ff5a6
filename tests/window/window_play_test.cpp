// The game played in its real window, as a person plays it with the mouse: the mid-game save booted through
// the boot piece, the window pumped, stepped and presented each frame, and every press made by the X
// server's own pointer (XTest) at the window's pixel of a named widget, so each click goes from the server
// through SDL to the engine's input and the event system. After each step the frame is drawn into a PNG
// (screenshots/window_play/ in the build folder): every text shown has its glyphs in the font, and a step
// that changes the screen changes the part of it that the step is about. Skipped without an X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/sim/game_boot.h"
#include "app/sim/scripted_player.h"
#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/window/png_pixels.h"
#include "tests/window/xtest_pointer.h"
#include "ui/panels/castle_panel.h"
#include "ui/panels/hero_info_panel.h"
#include "ui/panels/turntable_panel.h"
#include "world/run/camera_control.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using game::sim::PlayerPaths;

constexpr double kStep = 1.0 / 30.0;
constexpr double kWaitStep = 0.1;
constexpr const char* kTitle = "Mine & Castle (window play test)";

// A drawn frame and its file.
struct Shot {
    testing_support::PngPixels png;
    fs::path file;
};

// The share of the pixels inside the screen rectangle (origin bottom-left) that differ between two frames.
double Changed(const Shot& a, const Shot& b, const Rect& r) {
    const testing_support::PngPixels& pa = a.png;
    const testing_support::PngPixels& pb = b.png;
    if (!pa.loaded() || !pb.loaded() || pa.width() != pb.width() || pa.height() != pb.height()) return 0;
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(pa.width(), static_cast<int>(r.xMax()));
    const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(pa.height(), static_cast<int>(r.yMax()));
    long n = 0, changed = 0;
    for (int y = y0; y < y1; ++y) {
        const int row = pa.height() - 1 - y;
        for (int x = x0; x < x1; ++x, ++n) {
            const SDL_Color ca = pa.Pixel(x, row), cb = pb.Pixel(x, row);
            changed += ca.r != cb.r || ca.g != cb.g || ca.b != cb.b;
        }
    }
    return n > 0 ? static_cast<double>(changed) / static_cast<double>(n) : 0;
}

// Counts the clicks that reach the object it sits on (the dim mask has no handler of its own).
class ClickCounter : public engine::Component, public engine::IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

class WindowPlayTest : public testing_support::BootTest {
protected:
    void SetUp() override {
        if (!engine::DisplayAvailable()) GTEST_SKIP() << "no display (CI runs this under xvfb-run)";
        std::string why;
        if (!pointer_.Open(&why)) GTEST_SKIP() << why;
        shots_ = fs::path(MINECASTLE_SCREENSHOTS_DIR) / "window_play";
        fs::remove_all(shots_);
        fs::create_directories(shots_);
    }

    // The fixture booted as `minecastle --save tests/fixtures/saves/mid.kvs --start "2027-01-04 09:00:00"`,
    // in a window scaled to fit the X screen whole, so every widget is under the pointer's reach.
    void Open() {
        game::sim::BootOptions o = Options();
        o.save = "tests/fixtures/saves/mid.kvs";
        o.start = game::sim::ParseStartTime("2027-01-04 09:00:00");
        ASSERT_TRUE(o.start);
        Boot(o);
        ASSERT_NE(boot_, nullptr);
        engine::Runtime& rt = boot_->runtime();
        engine::WindowOptions options;
        options.title = kTitle;
        options.sound = false;
        const float fit =
            std::min(static_cast<float>(pointer_.screenWidth() - 8) / static_cast<float>(rt.screenWidth()),
                     static_cast<float>(pointer_.screenHeight() - 8) / static_cast<float>(rt.screenHeight()));
        scale_ = std::min(options.scale, fit);
        options.scale = scale_;
        std::string error;
        ASSERT_TRUE(window_.Open(rt, options, &error)) << error;
        window_.Present();
        ASSERT_TRUE(pointer_.WindowOrigin(kTitle, &originX_, &originY_))
            << "the window is not on the X screen";
        ASSERT_GE(originX_, 0);
        ASSERT_GE(originY_, 0);
    }

    engine::Runtime& runtime() { return boot_->runtime(); }
    static Vessmark::UIManager* ui() { return Vessmark::UIManager::Instance(); }
    static bool Shown(const Vessmark::BaseUI* panel) {
        return panel && panel->gameObject()->activeInHierarchy();
    }
    static bool Shown(std::string_view panel) { return Shown(ui()->FindUI(panel)); }
    static GameObject* Under(const engine::Component* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }

    // One frame as the game's window loop runs it, on the game's fixed step.
    void Frame(double dt = kStep) {
        window_.PumpEvents();
        runtime().Step(dt);
        window_.Present();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Waiting, nothing pressed, the frames are those of a slow phone (the window's loop steps the time
    // since the last frame, up to a third of a second): fewer frames to draw.
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kWaitStep)); ++i)
            Frame(kWaitStep);
    }
    // Frames until the condition holds, at most `seconds` of game time; whether it came.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kWaitStep) && !done(); ++i)
            Frame(kWaitStep);
        return done();
    }

    // The pointer over a logical screen point (origin bottom-left), in the X screen's pixels.
    void PointAt(Vector2 at) {
        const float h = static_cast<float>(runtime().screenHeight());
        x_ = originX_ + static_cast<int>(std::lround(at.x * scale_));
        y_ = originY_ + static_cast<int>(std::lround((h - at.y) * scale_));
        pointer_.MoveTo(x_, y_);
    }
    // A person's second tap on the same spot comes later than a double click (which opens the log
    // console): SDL counts presses within 500 ms and 32 window pixels of the last as one.
    void Press() {
        using Clock = std::chrono::steady_clock;
        const auto now = Clock::now();
        if (std::abs(x_ - lastX_) <= 32 && std::abs(y_ - lastY_) <= 32 && now - lastPress_ < kDoubleClick)
            std::this_thread::sleep_for(kDoubleClick - (now - lastPress_));
        lastPress_ = Clock::now();
        lastX_ = x_;
        lastY_ = y_;
        pointer_.Press();
    }
    // Where the engine saw the mouse last: within a window pixel of the point.
    void ExpectPointerAt(Vector2 at) {
        const Vector2 seen = engine::EventSystem::Get().PointerPosition();
        const float pixel = 1 / scale_ + 0.5f;
        EXPECT_NEAR(seen.x, at.x, pixel);
        EXPECT_NEAR(seen.y, at.y, pixel);
    }
    void ClickAt(Vector2 at) {
        PointAt(at);
        Frame();
        Press();
        Frame();
        pointer_.Release();
        Frame();
        ExpectPointerAt(at);
    }
    void Click(GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name();
        ClickAt(engine::EventSystem::ScreenPointOf(go));
    }
    void Hold(GameObject* go, double seconds) {
        ASSERT_NE(go, nullptr);
        const Vector2 at = engine::EventSystem::ScreenPointOf(go);
        PointAt(at);
        Frame();
        Press();
        Frames(static_cast<int>(std::lround(seconds / kStep)));
        pointer_.Release();
        Frame();
        ExpectPointerAt(at);
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        PointAt(from);
        Frame();
        Press();
        Frame();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            PointAt(from + (to - from) * t);
            Frame();
        }
        pointer_.Release();
        Frame();
        ExpectPointerAt(to);
    }

    // The frame drawn into a PNG; every text shown is in the window's font (no box for a glyph).
    Shot Screenshot(const std::string& name) {
        Shot shot;
        shot.file = shots_ / (std::to_string(++shotCount_) + "-" + name + ".png");
        engine::WindowOptions options;
        std::string error;
        EXPECT_TRUE(engine::RenderToPng(runtime(), shot.file, options, &error)) << error;
        shot.png = testing_support::PngPixels(shot.file);
        EXPECT_TRUE(shot.png.loaded()) << shot.file;
        // All shown texts at once (one font load), then one by one to name a text that fails.
        std::vector<std::pair<const GameObject*, const std::string*>> texts;
        for (const engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
            if (t->isActiveAndEnabled() && !t->text.empty()) texts.emplace_back(t->gameObject(), &t->text);
        }
        for (const engine::TextMesh* t : engine::FindObjectsOfType<engine::TextMesh>()) {
            if (t->isActiveAndEnabled() && !t->text.empty()) texts.emplace_back(t->gameObject(), &t->text);
        }
        EXPECT_FALSE(texts.empty()) << name;
        std::string all;
        for (const auto& [go, text] : texts)
            all += *text;
        if (!engine::FontCovers(options.fontPath, all)) {
            for (const auto& [go, text] : texts) {
                EXPECT_TRUE(engine::FontCovers(options.fontPath, *text))
                    << name << ": " << go->name() << " \"" << *text << "\" has a glyph the font lacks";
            }
        }
        return shot;
    }
    // The screen rectangle of a widget.
    static Rect RectOf(const GameObject* go) {
        const auto* rt = go ? dynamic_cast<const engine::RectTransform*>(go->transform()) : nullptr;
        if (!rt) return {};
        return engine::ScreenRectOf(rt, go->GetComponentInParent<engine::Canvas>());
    }
    // A widget's button that a person can use, inside the view of the camera drawing it.
    static bool Usable(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        auto* b = go->GetComponent<engine::Button>();
        if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
        const auto* canvas = go->GetComponentInParent<engine::Canvas>();
        const engine::Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
        const Vector2 at = engine::EventSystem::ScreenPointOf(go);
        return !camera || camera->pixelRect().Contains(at);
    }

    void ExpectCleanLog() {
        for (const auto& e : log_.entries()) {
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
            EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
        }
    }

    static constexpr std::chrono::milliseconds kDoubleClick{600};

    testing_support::XTestPointer pointer_;
    int x_ = 0, y_ = 0, lastX_ = -1000, lastY_ = -1000;
    std::chrono::steady_clock::time_point lastPress_;
    engine::Window window_;
    float scale_ = 1;
    int originX_ = 0, originY_ = 0;
    fs::path shots_;
    int shotCount_ = 0;
};

TEST_F(WindowPlayTest, TheMidGameSavePlayedWithTheMouseInTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Open());
    game::PlayerData& pd = game::PlayerData::Instance();
    const Rect screen{0, 0, static_cast<float>(runtime().screenWidth()),
                      static_cast<float>(runtime().screenHeight())};

    // The loading panel gives way to the display.
    Frame();
    ASSERT_TRUE(Shown("LoadingPanel"));
    Shot last = Screenshot("loading");
    ASSERT_TRUE(Until([] { return Shown("HUDPanel") && !ui()->FindUI("LoadingPanel"); }, 8));
    Frames(3);
    Shot shot = Screenshot("hud");
    EXPECT_GT(Changed(last, shot, screen), 0.3) << "the loading screen is still drawn";
    last = std::move(shot);
    Vessmark::BaseUI* hud = ui()->FindUI("HUDPanel");

    // The castle button opens the castle panel.
    Click(Under(hud, PlayerPaths::kCastleButton));
    auto* castle = ui()->FindUI<game::CastlePanel>();
    ASSERT_TRUE(Until([&] { return Shown(castle = ui()->FindUI<game::CastlePanel>()); }, 1));
    Wait(0.5);  // the opening animation
    GameObject* castleWindow = Under(castle, "Window");
    shot = Screenshot("castle");
    EXPECT_GT(Changed(last, shot, RectOf(castleWindow)), 0.3) << "the castle panel is not drawn";
    last = std::move(shot);

    // A click on the dimmed screen beside the panel reaches the mask and changes nothing.
    {
        GameObject* mask = ui()->mask();
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->activeInHierarchy());
        // The middle of the widest dimmed strip around the panel.
        const Rect panel = RectOf(castleWindow);
        const float above = screen.yMax() - panel.yMax(), below = panel.y, left = panel.x,
                    right = screen.xMax() - panel.xMax();
        const float widest = std::max({above, below, left, right});
        ASSERT_GE(widest, 20) << "the panel leaves no dimmed strip a pointer can hit";
        const Vector2 beside = widest == above ? Vector2{panel.x + panel.width / 2, panel.yMax() + above / 2}
                               : widest == below ? Vector2{panel.x + panel.width / 2, below / 2}
                               : widest == left
                                   ? Vector2{left / 2, panel.y + panel.height / 2}
                                   : Vector2{panel.xMax() + right / 2, panel.y + panel.height / 2};
        ASSERT_EQ(engine::EventSystem::Get().ObjectAt(beside), mask);
        auto* counter = mask->AddComponent<ClickCounter>();
        const int level = pd.GetBattlefieldLevel();
        ClickAt(beside);
        Frames(5);
        EXPECT_EQ(counter->clicks, 1) << "the click did not reach the mask";
        EXPECT_TRUE(Shown(castle));
        EXPECT_EQ(pd.GetBattlefieldLevel(), level);
        engine::Object::Destroy(counter);
        shot = Screenshot("mask");
        last = std::move(shot);
    }

    // The upgrade raises the castle level.
    {
        const int level = pd.GetBattlefieldLevel();
        GameObject* up = Under(castle, PlayerPaths::kCastleUp);
        ASSERT_TRUE(Usable(up)) << "the save's diamonds (" << pd.GetDiamond() << ") buy no castle level";
        Click(up);
        EXPECT_EQ(pd.GetBattlefieldLevel(), level + 1);
        Frames(2);
        shot = Screenshot("castle-upgraded");
        EXPECT_GT(Changed(last, shot, RectOf(castle->lv->gameObject())), 0.02)
            << "the level text is as it was";
        last = std::move(shot);
    }

    // Close.
    Click(Under(castle, PlayerPaths::kClose));
    ASSERT_TRUE(Until([&] { return !Shown(castle); }, 2));
    Frames(2);
    shot = Screenshot("castle-closed");
    EXPECT_GT(Changed(last, shot, RectOf(castleWindow)), 0.3) << "the castle panel is still drawn";
    last = std::move(shot);

    // A drag on the mine view moves its camera.
    {
        engine::Camera* yard = game::CameraControl::Instance()->OreYardCam();
        ASSERT_NE(yard, nullptr);
        const Rect view = yard->pixelRect();
        const float y0 = yard->transform()->position().y;
        const Vector2 centre{view.x + view.width / 2, view.y + view.height / 2};
        ASSERT_EQ(engine::EventSystem::Get().ObjectAt(centre), GameObject::Find(PlayerPaths::kMineView));
        Drag(centre - Vector2{0, view.height / 4}, centre + Vector2{0, view.height / 4}, 8);
        Frames(10);
        EXPECT_GT(std::abs(yard->transform()->position().y - y0), 0.5f) << "the mine view did not move";
        shot = Screenshot("mine-dragged");
        EXPECT_GT(Changed(last, shot, view), 0.3) << "the mine view is drawn as before";
        last = std::move(shot);
    }

    // A shaft's detail button opens the upgrade panel.
    {
        GameObject* detail = nullptr;
        for (int line = 1; !detail; ++line) {
            GameObject* shaft = GameObject::Find(PlayerPaths::kShaftPrefix + std::to_string(line));
            if (!shaft) break;
            engine::Transform* t = shaft->transform()->Find(PlayerPaths::kDetail);
            if (t && Usable(t->gameObject())) detail = t->gameObject();
        }
        ASSERT_NE(detail, nullptr) << "no shaft's detail button in the mine view";
        Click(detail);
        Vessmark::BaseUI* upgrade = nullptr;
        ASSERT_TRUE(Until([&] { return Shown(upgrade = ui()->FindUI("UpgradePanel")); }, 1));
        Wait(0.5);
        shot = Screenshot("shaft-detail");
        EXPECT_GT(Changed(last, shot, RectOf(Under(upgrade, "Window"))), 0.3)
            << "the upgrade panel is not drawn";
        last = std::move(shot);
        Click(Under(upgrade, PlayerPaths::kClose));
        ASSERT_TRUE(Until([&] { return !Shown(upgrade); }, 2));
    }

    // A held press on the hero detail's level-up button repeats.
    {
        Click(Under(hud, PlayerPaths::kHeroButton));
        Vessmark::BaseUI* heroes = nullptr;
        ASSERT_TRUE(Until([&] { return Shown(heroes = ui()->FindUI("HeroPanel")); }, 1));
        Wait(0.5);
        Click(Under(heroes, "Window/scroll/page_parent/page_0/hero_1/info_btn"));
        game::HeroInfoPanel* detail = nullptr;
        ASSERT_TRUE(Until([&] { return Shown(detail = ui()->FindUI<game::HeroInfoPanel>()); }, 1));
        Wait(0.5);
        ASSERT_EQ(detail->hero_id, 1);
        shot = Screenshot("hero-detail");
        last = std::move(shot);
        game::HeroData& hero = game::HeroDataManager::Instance().LoadHeroList()[0];
        const int level = hero.hero_level;
        GameObject* up = Under(detail, PlayerPaths::kLevelUp);
        ASSERT_TRUE(Usable(up)) << "the save's gold (" << pd.GetGold2() << ") levels no hero";
        Hold(up, 1.1);
        // The press levels once, and then every 0.3 s while held.
        EXPECT_GE(hero.hero_level, level + 3) << "the held button did not repeat";
        Frames(2);
        shot = Screenshot("hero-levelled");
        EXPECT_GT(Changed(last, shot, RectOf(detail->left_lv->gameObject())), 0.02)
            << "the level text is as it was";
        last = std::move(shot);
        Click(Under(detail, PlayerPaths::kClose));
        ASSERT_TRUE(Until([&] { return !Shown(detail); }, 2));
        Click(Under(heroes, PlayerPaths::kClose));
        ASSERT_TRUE(Until([&] { return !Shown(heroes); }, 2));
    }

    // The free spin turns the wheel.
    {
        Frames(2);
        last = Screenshot("display");
        Click(Under(hud, "group/turntableBtn"));
        game::TurntablePanel* wheel = nullptr;
        ASSERT_TRUE(Until([&] { return Shown(wheel = ui()->FindUI<game::TurntablePanel>()); }, 1));
        Wait(0.5);
        ASSERT_EQ(pd.GetTurntabTimes(), 0) << "the day's free spin is taken";
        shot = Screenshot("wheel");
        EXPECT_GT(Changed(last, shot, RectOf(Under(wheel, "Window"))), 0.3) << "the wheel is not drawn";
        last = std::move(shot);
        engine::Transform* node = wheel->wheelNode.get();
        ASSERT_NE(node, nullptr);
        const float z0 = node->localEulerAngles().z;
        Click(wheel->wheelBtn->gameObject());
        EXPECT_EQ(pd.GetTurntabTimes(), 1);
        EXPECT_FALSE(wheel->isPause) << "the wheel is not turning";
        Frames(3);
        const float turned = std::fmod(std::abs(node->localEulerAngles().z - z0), 360.f);
        EXPECT_GT(std::min(turned, 360 - turned), 5.f) << "the wheel has not turned";
        shot = Screenshot("wheel-turning");
        // The prizes go round with it.
        EXPECT_GT(Changed(last, shot, RectOf(node->gameObject())), 0.2)
            << "the turning wheel looks as before";
    }
    ExpectCleanLog();
}

}  // namespace
