// The optional window: SDL2 draws the canvases and the world's sprites, turns mouse input into pointer
// events, hosts Dear ImGui behind the immediate-mode interface and plays the sounds (sdl_audio.h; without
// an audio device they stay recorded). Only the application links it; game code never includes it (nor
// SDL).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Runtime;

struct WindowOptions {
    std::string title = "Mine & Castle";
    // The window shows the logical screen scaled by this (a phone screen is tall).
    float scale = 0.55f;
    std::filesystem::path fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // Sound through SDL audio while the window is open.
    bool sound = true;
};

// A display to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
bool DisplayAvailable();

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window for the runtime's screen; false with the reason in `error`.
    bool Open(Runtime& runtime, const WindowOptions& options, std::string* error = nullptr);
    // Hands SDL's input to the runtime's input queue; a close request quits the runtime.
    void PumpEvents();
    // Draws one frame (world, canvases, the immediate-mode windows) and shows it.
    void Present();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Draws the runtime's current frame with SDL's software renderer into a PNG file. Needs no display.
bool RenderToPng(Runtime& runtime, const std::filesystem::path& file, const WindowOptions& options,
                 std::string* error = nullptr);

// The font has a glyph for every character of the UTF-8 text (so none is drawn as a box); false for text
// that is not valid UTF-8.
bool FontCovers(const std::filesystem::path& fontPath, const std::string& utf8);

}  // namespace engine
