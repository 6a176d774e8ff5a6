// Dear ImGui behind the engine's immediate-mode interface, drawn through an SDL renderer.
#pragma once

#include <SDL.h>

#include <filesystem>

#include "engine/ui/gui.h"

struct ImGuiContext;

namespace engine {

class ImGuiHost : public Gui {
public:
    // `window` may be null (an off-screen frame); then the display size is set by hand.
    ImGuiHost(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& fontPath);
    ~ImGuiHost() override;
    ImGuiHost(const ImGuiHost&) = delete;
    ImGuiHost& operator=(const ImGuiHost&) = delete;

    void ProcessEvent(const SDL_Event& e);
    // Runs the runtime's drawers inside an ImGui frame and draws the result.
    void DrawFrame(int width, int height, float dt);
    // ImGui wants the mouse (a pointer event over a console window is not the game's).
    bool WantsMouse() const;

    bool BeginWindow(std::string_view title, Rect rect) override;
    void EndWindow() override;
    void Label(std::string_view text, Color color) override;
    bool Button(std::string_view label) override;
    bool SizedButton(std::string_view label, float width, Color tint) override;
    bool Toggle(std::string_view label, bool value) override;
    void BeginScrollArea(std::string_view id, float height) override;
    void BeginScrollView(std::string_view id, float maxWidth, float height) override;
    void EndScrollArea() override;
    void SameLine() override;
    void Separator() override;
    void Space(float pixels) override;
    Rect LastItemRect() const override;
    // Window pixels per logical screen pixel (item rectangles are answered in logical pixels).
    void SetScale(float scale) { scale_ = scale > 0 ? scale : 1; }

private:
    void RenderDrawData();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* fontTexture_ = nullptr;
    ImGuiContext* context_ = nullptr;
    float scale_ = 1;
};

}  // namespace engine
