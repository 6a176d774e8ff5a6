// Paints a frame on an SDL renderer. First every camera with a target texture draws into that texture,
// then the screen's cameras by depth: each clears its rectangle by its flags (a solid colour, or nothing)
// and draws there what its mask holds, by sorting layer then order, in the renderer's colour times its
// material's plus its block's "_Emission", then its 3D texts at their places. Then the canvases in drawing
// order (raw images show the textures the cameras drew; a widget with its own mesh is painted with
// SDL_RenderGeometry; an image whose material is grayscale in the luma of its colour and picture), and last
// the renderers on layer 5, the interface's effects, at their position read as
// screen pixels. Texts use SDL_ttf with a CJK-capable font.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Camera;
class GameObject;
struct UIDrawCommand;
class RenderTexture;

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
    // One camera's picture in its rectangle of the current target.
    void PaintCamera(Camera* cam);
    // The renderers on the interface's layer, their positions in screen pixels.
    void PaintInterfaceEffects();
    SDL_Texture* TargetOf(const RenderTexture* texture);
    void PaintCommand(const UIDrawCommand& c);
    void PaintMesh(const UIDrawCommand& c);
    // The 3D texts of the objects `shows` lets through, at their places through the camera.
    void PaintTextMeshes(const Camera& cam, const std::function<bool(const GameObject*)>& shows);
    void PaintText(const std::string& text, int size, Color color, SDL_FRect box, int alignment);
    TTF_Font* Font(int size);
    SDL_Texture* Picture(const std::string& file);
    // The picture times the colour, in its luma (alpha kept), made once per picture and colour.
    SDL_Texture* GrayPicture(const std::string& file, Color color);

    SDL_Renderer* r_;
    std::filesystem::path fontPath_;
    bool fontOk_ = false;
    int height_ = 0;
    float scale_ = 1;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, SDL_Texture*> pictures_;
    std::map<std::string, SDL_Texture*> grayPictures_;
    struct Target {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    std::map<const RenderTexture*, Target> targets_;
};

}  // namespace engine
