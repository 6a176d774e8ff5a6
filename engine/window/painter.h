// Paints a frame on an SDL renderer: the world's sprites and lines through the main camera, then the
// canvases in drawing order. Texts use SDL_ttf with a CJK-capable font.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/math.h"

namespace engine {

struct UIDrawCommand;

class Painter {
public:
    Painter(SDL_Renderer* renderer, std::filesystem::path fontPath);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Logical screen pixels times `scale` are the renderer's pixels.
    void PaintFrame(int logicalWidth, int logicalHeight, float scale);
    bool fontLoaded() const { return fontOk_; }

private:
    SDL_FRect ToSdl(Rect r) const;
    void PaintWorld();
    void PaintCommand(const UIDrawCommand& c);
    void PaintText(const std::string& text, int size, Color color, SDL_FRect box, int alignment);
    TTF_Font* Font(int size);
    SDL_Texture* Picture(const std::string& file);

    SDL_Renderer* r_;
    std::filesystem::path fontPath_;
    bool fontOk_ = false;
    int height_ = 0;
    float scale_ = 1;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, SDL_Texture*> pictures_;
};

}  // namespace engine
