/*
 * Joins an SDL window to the runtime: PumpEvents turns SDL events into the runtime's input queue,
 * and Present paints the scene, draws the immediate-mode windows over it and shows the result.
 * Open builds the parts in order of dependence, and Impl's destructor takes them down the other
 * way. RenderToPng runs the same painter on a surface in memory, so it needs no window.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_output.h"
#include "engine/core/input.h"
#include "engine/core/runtime.h"
#include "engine/core/utf8.h"
#include "engine/window/imgui_host.h"
#include "engine/window/painter.h"
#include "engine/window/sdl_audio.h"

namespace engine {

// A variable that exists but is empty counts as not set.
bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

struct Window::Impl {
    Runtime* runtime = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<ImGuiHost> gui;
    float scale = 1;
    uint64_t lastTicks = 0;
    bool sound = false;

    ~Impl() {
        // The host holds a plain pointer to gui, so it must let go before gui is destroyed below.
        // The runtime may already have ended, hence the check before touching its services.
        if (runtime && Runtime::Exists()) GuiHost::Get().SetBackend(nullptr, true);
        // The sounds go back to the recording backend when the window closes.
        if (sound && Runtime::Exists()) {
            auto& output = runtime->Service<AudioOutput>();
            // Only an SDL backend is taken out; one of another kind installed since then stays.
            if (dynamic_cast<SdlAudioBackend*>(&output.backend())) output.SetBackend(nullptr);
        }
        // The console and the painter hold resources made with the renderer, and the renderer
        // draws to the window, so they are released in this order.
        gui.reset();
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Vector2 ToScreen(int x, int y) const {
        // Window pixels (from the top) to logical screen pixels (from the bottom).
        float h = static_cast<float>(runtime->screenHeight());
        // With scale 2 and a screen height of 600, window y 100 becomes 600 - 50 = 550.
        return {static_cast<float>(x) / scale, h - static_cast<float>(y) / scale};
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

// Returns false at the first part that cannot be made, with SDL's reason in error. Parts already
// made stay in impl_ and are released with the Window.
bool Window::Open(Runtime& runtime, const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + SDL_GetError();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    impl_->runtime = &runtime;
    // ToScreen divides by the scale, so zero or a negative value is replaced by 1.
    impl_->scale = options.scale > 0 ? options.scale : 1;
    int w = static_cast<int>(std::lround(static_cast<float>(runtime.screenWidth()) * impl_->scale));
    int h = static_cast<int>(std::lround(static_cast<float>(runtime.screenHeight()) * impl_->scale));
    impl_->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!impl_->window) return fail("no window");
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software drawing, without asking for vsync, when the first renderer cannot be
    // created.
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) return fail("no renderer");
    impl_->painter = std::make_unique<Painter>(impl_->renderer, options.fontPath);
    impl_->gui = std::make_unique<ImGuiHost>(impl_->window, impl_->renderer, options.fontPath);
    impl_->gui->SetScale(impl_->scale);
    // The false turns off drawing at the end of the runtime's frame: Present calls DrawFrame
    // itself, after the scene is painted.
    GuiHost::Get().SetBackend(impl_->gui.get(), false);
    // A missing audio device does not fail the window; the result is kept so that the destructor
    // knows whether there is a backend to take out.
    if (options.sound) impl_->sound = InstallSdlAudio(runtime);
    impl_->lastTicks = SDL_GetTicks64();
    return true;
}

void Window::PumpEvents() {
    if (!impl_->window) return;
    Input& input = impl_->runtime->input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The console sees each event first, so WantsMouse below already reflects it.
        impl_->gui->ProcessEvent(e);
        bool overConsole = impl_->gui->WantsMouse();
        InputEvent ie;
        switch (e.type) {
            case SDL_QUIT:
                impl_->runtime->Quit();
                break;
            case SDL_MOUSEMOTION:
                ie.kind = InputEvent::Kind::PointerMove;
                ie.position = impl_->ToScreen(e.motion.x, e.motion.y);
                input.Queue(ie);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A press over the console stays with the console. Releases pass through even
                // there, or a drag begun in the game and ended over the console would leave the
                // button held.
                if (overConsole && e.type == SDL_MOUSEBUTTONDOWN) break;
                ie.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                        : InputEvent::Kind::PointerUp;
                ie.position = impl_->ToScreen(e.button.x, e.button.y);
                // SDL numbers the middle button 2 and the right one 3; the input queue takes right
                // as 1 and middle as 2.
                ie.button = e.button.button == SDL_BUTTON_RIGHT    ? 1
                            : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : 0;
                ie.clickCount = e.button.clicks;
                input.Queue(ie);
                break;
            case SDL_MOUSEWHEEL:
                ie.kind = InputEvent::Kind::Scroll;
                ie.position = impl_->ToScreen(e.wheel.mouseX, e.wheel.mouseY);
                ie.scroll = static_cast<float>(e.wheel.y);
                input.Queue(ie);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyCode k = KeyCode::None;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        k = KeyCode::Escape;
                        break;
                    case SDLK_RETURN:
                        k = KeyCode::Return;
                        break;
                    case SDLK_SPACE:
                        k = KeyCode::Space;
                        break;
                    case SDLK_BACKSPACE:
                        k = KeyCode::Backspace;
                        break;
                    case SDLK_TAB:
                        k = KeyCode::Tab;
                        break;
                    case SDLK_LEFT:
                        k = KeyCode::LeftArrow;
                        break;
                    case SDLK_RIGHT:
                        k = KeyCode::RightArrow;
                        break;
                    case SDLK_UP:
                        k = KeyCode::UpArrow;
                        break;
                    case SDLK_DOWN:
                        k = KeyCode::DownArrow;
                        break;
                    case SDLK_F1:
                        k = KeyCode::F1;
                        break;
                    case SDLK_F2:
                        k = KeyCode::F2;
                        break;
                    default:
                        break;
                }
                // Keys outside the table above are dropped, and so are the system's auto-repeats:
                // holding a key queues one KeyDown, then one KeyUp.
                if (k == KeyCode::None || e.key.repeat) break;
                ie.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                ie.key = k;
                input.Queue(ie);
                break;
            }
            default:
                break;
        }
    }
}

void Window::Present() {
    if (!impl_->renderer) return;
    Runtime& rt = *impl_->runtime;
    // PaintFrame clears the whole target, so it has to come before the console is drawn, and both
    // before the buffers are presented.
    impl_->painter->PaintFrame(rt.screenWidth(), rt.screenHeight(), impl_->scale);
    uint64_t now = SDL_GetTicks64();
    // Milliseconds to seconds: 16 ticks since the last call give 0.016.
    float dt = static_cast<float>(now - impl_->lastTicks) / 1000.0f;
    impl_->lastTicks = now;
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    impl_->gui->DrawFrame(w, h, dt);
    SDL_RenderPresent(impl_->renderer);
}

// Tells whether the font has a glyph for every code point, stopping at the first one missing.
// Empty text is covered by any font that opens. SDL_ttf is left running afterwards.
bool FontCovers(const std::filesystem::path& fontPath, const std::string& utf8) {
    // Text that is not valid UTF-8 cannot be drawn as written.
    auto codePoints = DecodeUtf8(utf8);
    if (!codePoints) return false;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return false;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 16);
    if (!font) return false;
    bool all = true;
    for (char32_t cp : *codePoints) {
        all = TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
        if (!all) break;
    }
    TTF_CloseFont(font);
    return all;
}

// Paints one frame at the runtime's logical size, with scale 1 whatever the options say, and saves
// it as a PNG. The inner block makes the painter and its textures go before the renderer they
// belong to.
bool RenderToPng(Runtime& runtime, const std::filesystem::path& file, const WindowOptions& options,
                 std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + SDL_GetError();
        return false;
    };
    int w = runtime.screenWidth(), h = runtime.screenHeight();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail("no surface");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return fail("no software renderer");
    }
    bool ok = true;
    {
        Painter painter(renderer, options.fontPath);
        painter.PaintFrame(w, h, 1.0f);
        // The immediate-mode windows are drawn too, when anything draws them; an open window's backend
        // is handed back afterwards, so its console keeps drawing.
        GuiHost& host = GuiHost::Get();
        if (host.drawerCount() > 0) {
            Gui* previous = host.installedBackend();
            const bool drewAtEndOfFrame = host.drawsAtEndOfFrame();
            ImGuiHost gui(nullptr, renderer, options.fontPath);
            host.SetBackend(&gui, false);
            gui.DrawFrame(w, h, 1.0f / 60.0f);
            // The host must drop its pointer to the local gui before the block ends and destroys
            // it.
            host.SetBackend(previous, drewAtEndOfFrame);
        }
        // SDL may hold draws back in a batch; presenting carries them out, so the surface is
        // complete before it is saved.
        SDL_RenderPresent(renderer);
        // A picture without its text counts as a failure, so no file is written then.
        if (!painter.fontLoaded()) {
            if (error) *error = "the font could not be loaded: " + options.fontPath.string();
            ok = false;
        }
    }
    SDL_DestroyRenderer(renderer);
    std::error_code ec;
    // An error here is not reported on its own: if the folder is missing, the save below fails and
    // gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ok && IMG_SavePNG(surface, file.c_str()) != 0) ok = fail("could not write " + file.string());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
