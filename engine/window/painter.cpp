/*
 * Turns cameras, UI draw commands and interface effects into SDL draw calls. PaintFrame is the way
 * in: it sets height_ and scale_ for the current render target, and the drawing methods below it
 * read them to turn y-up logical pixels into SDL's y-down pixels, so both must be right before
 * anything is painted. Fonts, pictures and camera targets are made when first needed and kept in
 * maps that own them. Within a frame, later draws cover earlier ones, so the order of calls is the
 * stacking order.
 */
#include "engine/window/painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/texture.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
SDL_Color ToColor(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
void SetColor(SDL_Renderer* r, Color c) {
    SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
}
// The brightness a grayscale material draws (Rec. 601 weights).
float Luma(float r, float g, float b) {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}
// Renderers on this layer are the interface's effects, placed in screen pixels.
constexpr int kInterfaceLayer = 5;
}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path fontPath)
    : r_(renderer), fontPath_(std::move(fontPath)) {
    // Rectangles, lines and untextured meshes blend by the renderer's own mode; without this their
    // alpha would be ignored and they would overwrite what lies beneath.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // When SDL_ttf is already running it is shared. On failure fontOk_ stays false, so Font
    // returns null and shapes are still painted, without text.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Debug::LogError(std::string("Text drawing is off: ") + TTF_GetError());
        return;
    }
    TTF_Font* probe = TTF_OpenFont(fontPath_.c_str(), 16);
    if (!probe) {
        Debug::LogError("Text drawing is off: no font at " + fontPath_.string() + " (" + TTF_GetError() +
                        ")");
        return;
    }
    // The probe is kept as the size 16 font, so Font finds it in the map and the destructor closes
    // it with the others.
    fonts_[16] = probe;
    fontOk_ = true;
}

// The renderer is borrowed and must outlive the painter: the textures freed here belong to it, and
// destroying the renderer first would already have freed them.
Painter::~Painter() {
    for (auto& [size, f] : fonts_)
        TTF_CloseFont(f);
    for (auto* cache : {&pictures_, &grayPictures_}) {
        for (auto& [file, t] : *cache) {
            if (t) SDL_DestroyTexture(t);
        }
    }
    for (auto& [rt, target] : targets_) {
        if (target.texture) SDL_DestroyTexture(target.texture);
    }
}

TTF_Font* Painter::Font(int size) {
    if (!fontOk_) return nullptr;
    // The range also bounds the cache to 197 sizes. A request for 300 gets the size 200 font, and
    // one for 2 gets size 4.
    size = std::clamp(size, 4, 200);
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    // A failed open is stored as null too, so that size is not tried again on each draw.
    fonts_[size] = f;
    return f;
}

// Loads a file once and hands the same texture to every later caller. Colour and alpha mods stay
// on a texture, so each user must set both before copying it. A failed load is remembered as null,
// and PaintCommand then falls back to a plain rectangle.
SDL_Texture* Painter::Picture(const std::string& file) {
    auto it = pictures_.find(file);
    if (it != pictures_.end()) return it->second;
    SDL_Texture* t = IMG_LoadTexture(r_, file.c_str());
    pictures_[file] = t;
    return t;
}

SDL_Texture* Painter::GrayPicture(const std::string& file, Color color) {
    // The key uses the rounded bytes, so colours that would look the same share an entry: (1, 0.5,
    // 0) on a.png gives "a.png|255,128,0". Alpha is left out because it is applied when drawing.
    std::string key = file + '|' + std::to_string(Byte(color.r)) + ',' + std::to_string(Byte(color.g)) + ',' +
                      std::to_string(Byte(color.b));
    auto it = grayPictures_.find(key);
    if (it != grayPictures_.end()) return it->second;
    // Colours that change every frame would grow the cache without end: start it afresh now and then.
    if (grayPictures_.size() >= 64) {
        // This frees textures returned by earlier calls, so a caller must draw with its result
        // before asking for another gray picture.
        for (auto& [k, t] : grayPictures_) {
            if (t) SDL_DestroyTexture(t);
        }
        grayPictures_.clear();
    }
    SDL_Texture* out = nullptr;
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
        // RGBA32 puts the bytes in memory as R, G, B, A on any byte order, which the p[0] to p[2]
        // indexing below relies on; palette and 24-bit files are brought to it as well.
        if (SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                // Rows are stepped by pitch, which may be larger than four bytes times the width.
                auto* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
                for (int x = 0; x < s->w; ++x) {
                    Uint8* p = row + static_cast<ptrdiff_t>(x) * 4;
                    auto unit = [](Uint8 v) { return static_cast<float>(v) / 255.0f; };
                    // The colour multiplies before the luma is taken, so it changes brightness and
                    // leaves no hue: a white pixel under pure red becomes 0.299, byte 76, in all
                    // three channels. p[3], the alpha, is untouched.
                    float l = Luma(unit(p[0]) * color.r, unit(p[1]) * color.g, unit(p[2]) * color.b);
                    p[0] = p[1] = p[2] = Byte(l);
                }
            }
            SDL_UnlockSurface(s);
            out = SDL_CreateTextureFromSurface(r_, s);
            SDL_FreeSurface(s);
        }
        SDL_FreeSurface(loaded);
    }
    grayPictures_[key] = out;
    return out;
}

// The rectangle's top edge is y + height, so that is what gets flipped. With height_ 600 and
// scale_ 2, y 10 and height 20 give a top of (600 - 10 - 20) * 2 = 1140. height_ is in logical
// pixels, hence the scaling after the subtraction.
SDL_FRect Painter::ToSdl(Rect r) const {
    // Engine screens count from the bottom; SDL counts from the top.
    return {r.x * scale_, (static_cast<float>(height_) - r.y - r.height) * scale_, r.width * scale_,
            r.height * scale_};
}

// Draws text in a box already in renderer pixels, while size is still logical and is scaled here.
// alignment counts 0 to 8 along rows of three from the top left, so 4 is the centre. The texture
// is built and destroyed on each call.
void Painter::PaintText(const std::string& text, int size, Color color, SDL_FRect box, int alignment) {
    if (text.empty() || color.a <= 0) return;
    TTF_Font* font = Font(static_cast<int>(std::lround(static_cast<float>(size) * scale_)));
    if (!font) return;
    // A wrap width of 0 breaks lines only at newlines; PaintTextMeshes depends on this, as its box
    // has no width.
    Uint32 wrap = box.w > 1 ? static_cast<Uint32>(box.w) : 0;
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ToColor({color.r, color.g, color.b, 1}), wrap);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    if (t) {
        SDL_SetTextureAlphaMod(t, Byte(color.a));
        float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
        int col = alignment % 3, row = alignment / 3;
        // col / 2 of the free space goes to the left: text 60 wide in a box of 100 starts 20 in
        // when centred. Text wider than the box makes the free space negative and spills over both
        // sides evenly.
        float x = box.x + (box.w - w) * static_cast<float>(col) * 0.5f;
        float y = box.y + (box.h - h) * static_cast<float>(row) * 0.5f;
        SDL_FRect dst{x, y, w, h};
        SDL_RenderCopyF(r_, t, nullptr, &dst);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
}

void Painter::PaintCommand(const UIDrawCommand& c) {
    SDL_FRect box = ToSdl(c.rect);
    if (c.clipped) {
        SDL_FRect clip = ToSdl(c.clip);
        SDL_Rect ic{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                    static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
        SDL_RenderSetClipRect(r_, &ic);
    }
    if (c.kind == UIDrawCommand::Kind::Text) {
        PaintText(c.text, c.fontSize, c.color, box, c.alignment);
    } else if (c.kind == UIDrawCommand::Kind::Mesh) {
        PaintMesh(c);
    } else if (c.color.a > 0) {
        // fill is the part that gets painted; box stays whole, so a sprite name is centred on the
        // full rectangle however little is filled.
        SDL_FRect fill = box;
        if (c.filled) {
            float f = Mathf::Clamp01(c.fillAmount);
            if (c.fillMethod == 1) {  // vertical, from the bottom
                // y runs down here, so keeping the bottom edge fixed means moving the top: at 0.25
                // a height of 100 starts 75 lower and is 25 high.
                fill.y += fill.h * (1 - f);
                fill.h *= f;
            } else {
                fill.w *= f;
            }
        }
        SDL_Texture* picture = c.spriteFile.empty() ? nullptr
                               : c.grayscale        ? GrayPicture(c.spriteFile, c.color)
                                                    : Picture(c.spriteFile);
        // A grayscale picture carries its colour already; a plain rectangle shows the colour's luma.
        Color tint = c.color;
        if (c.grayscale) {
            float l = picture ? 1.0f : Luma(c.color.r, c.color.g, c.color.b);
            tint = {l, l, l, c.color.a};
        }
        // A raw image shows the part uvRect (from the bottom left) of what its camera drew.
        auto* drawn = dynamic_cast<const RenderTexture*>(c.texture);
        // drawn is null for no texture and for a texture of another type; then the picture or the
        // plain colour is painted. A camera's target takes precedence over a sprite file.
        SDL_Texture* target = drawn ? TargetOf(drawn) : nullptr;
        if (target) {
            // uvRect counts from the bottom and SDL's source from the top. For a height of 200, y
            // 0.25 and height 0.5 give a first row of (1 - 0.25 - 0.5) * 200 = 50 and 100 rows.
            SDL_Rect src{static_cast<int>(std::lround(c.uvRect.x * static_cast<float>(drawn->width))),
                         static_cast<int>(std::lround((1 - c.uvRect.y - c.uvRect.height) *
                                                      static_cast<float>(drawn->height))),
                         static_cast<int>(std::lround(c.uvRect.width * static_cast<float>(drawn->width))),
                         static_cast<int>(std::lround(c.uvRect.height * static_cast<float>(drawn->height)))};
            SDL_SetTextureColorMod(target, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
            SDL_SetTextureAlphaMod(target, Byte(c.color.a));
            SDL_RenderCopyF(r_, target, &src, &fill);
        } else if (picture) {
            SDL_SetTextureColorMod(picture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
            SDL_SetTextureAlphaMod(picture, Byte(tint.a));
            SDL_RenderCopyF(r_, picture, nullptr, &fill);
        } else {
            SetColor(r_, tint);
            SDL_RenderFillRectF(r_, &fill);
            if (!c.sprite.empty()) {
                // Picks black or white ink to contrast with the fill: yellow (1, 1, 0) weighs 0.89
                // and gets black, dark blue (0, 0, 0.5) weighs 0.055 and gets white.
                float lum = 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b;
                Color ink = lum > 0.5f ? Color{0, 0, 0, tint.a} : Color{1, 1, 1, tint.a};
                PaintText(c.sprite, 14, ink, box, 4);
            }
        }
    }
    // The clip is renderer state; left on, it would cut the commands that follow.
    if (c.clipped) SDL_RenderSetClipRect(r_, nullptr);
}

// Colours come from the vertices alone; the command's own colour is not applied. Vertices are
// converted one for one and in order, because the indices are handed to SDL unchanged and name
// positions in this array, three to a triangle.
void Painter::PaintMesh(const UIDrawCommand& c) {
    if (c.indices.empty()) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(c.vertices.size());
    for (const auto& v : c.vertices) {
        SDL_Vertex sv{};
        sv.position = {v.position.x * scale_, (static_cast<float>(height_) - v.position.y) * scale_};
        sv.color = ToColor(v.color);
        vertices.push_back(sv);
    }
    SDL_RenderGeometry(r_, nullptr, vertices.data(), static_cast<int>(vertices.size()), c.indices.data(),
                       static_cast<int>(c.indices.size()));
}

// Gives the SDL texture standing for a render texture, creating it on first use and again when the
// size changes. The pointer from an earlier call is dead after such a change. If creation fails
// the result is null and the next call tries again.
SDL_Texture* Painter::TargetOf(const RenderTexture* texture) {
    if (!texture) return nullptr;
    Target& t = targets_[texture];
    if (!t.texture || t.width != texture->width || t.height != texture->height) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, texture->width,
                                      texture->height);
        t.width = texture->width;
        t.height = texture->height;
        // Lets what lies beneath a raw image show through where the camera drew nothing.
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    return t.texture;
}

void Painter::PaintCamera(Camera* cam) {
    // World sizes are divided by this further down, here and in PaintTextMeshes, so a camera
    // without a positive value draws nothing.
    float upp = cam->UnitsPerPixel();
    if (upp <= 0) return;
    SDL_FRect area = ToSdl(cam->pixelRect());
    SDL_Rect clip{static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)),
                  static_cast<int>(std::ceil(area.w)), static_cast<int>(std::ceil(area.h))};
    SDL_RenderSetClipRect(r_, &clip);
    if (cam->clearFlags == CameraClearFlags::SolidColor) {
        Color bg = cam->backgroundColor;
        SDL_SetRenderDrawColor(r_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
        // Fills just the camera's rectangle, since SDL_RenderClear ignores the clip and would wipe
        // what other cameras drew. The background is painted opaque whatever its alpha.
        SDL_RenderFillRectF(r_, &area);
    }
    // The range test comes before the shift, which is undefined for a negative or too large count.
    // A mask of 5 (binary 101) shows layers 0 and 2. The interface layer is refused whatever the
    // mask says, as PaintInterfaceEffects draws it later.
    auto shows = [cam](const GameObject* go) {
        int layer = go->layer();
        return layer != kInterfaceLayer && layer >= 0 && layer < 32 && ((cam->cullingMask >> layer) & 1) != 0;
    };
    for (SpriteRenderer* s : CollectWorldSprites()) {
        if (!shows(s->gameObject())) continue;
        Transform* t = s->transform();
        Vector3 centre = cam->WorldToScreenPoint(t->position());
        Vector3 scale = t->lossyScale();
        // A size of 2 units at scale 1.5 with 0.01 units per pixel is 300 pixels. Mirrored objects
        // have negative scale, so the absolute value keeps the rectangle from turning inside out.
        float w = std::fabs(s->size.x * scale.x) / upp, h = std::fabs(s->size.y * scale.y) / upp;
        Rect r{centre.x - w / 2, centre.y - h / 2, w, h};
        SetColor(r_, s->TintOf(s->color));
        SDL_FRect box = ToSdl(r);
        SDL_RenderFillRectF(r_, &box);
        if (!s->sprite.empty()) {
            // The label is the last part of the path: "units/hero" is shown as "hero".
            auto slash = s->sprite.rfind('/');
            PaintText(slash == std::string::npos ? s->sprite : s->sprite.substr(slash + 1), 12,
                      Color::black(), box, 4);
        }
    }
    // Skeletons are not posed here: the name of what plays on track 0 stands at the object's place.
    for (SkeletonAnimation* skeleton : FindObjectsOfType<SkeletonAnimation>()) {
        if (!skeleton->enabled() || !shows(skeleton->gameObject())) continue;
        std::string playing = skeleton->CurrentAnimationName(0);
        if (playing.empty()) continue;
        Vector3 at = cam->WorldToScreenPoint(skeleton->transform()->position());
        SDL_FRect box = ToSdl(Rect{at.x - 60, at.y - 12, 120, 24});
        PaintText(playing, 14, Color::white(), box, 4);
    }
    for (LineRenderer* l : FindObjectsOfType<LineRenderer>()) {
        if (!l->enabled() || l->positionCount() < 2 || !shows(l->gameObject())) continue;
        SetColor(r_, l->TintOf(l->startColor));
        for (int i = 1; i < l->positionCount(); ++i) {
            // Each point is joined to the one before it, so n points make n - 1 segments, all in
            // the start colour.
            Vector3 a = cam->WorldToScreenPoint(l->WorldPosition(i - 1));
            Vector3 b = cam->WorldToScreenPoint(l->WorldPosition(i));
            SDL_RenderDrawLineF(r_, a.x * scale_, (static_cast<float>(height_) - a.y) * scale_, b.x * scale_,
                                (static_cast<float>(height_) - b.y) * scale_);
        }
    }
    PaintTextMeshes(*cam, shows);
    SDL_RenderSetClipRect(r_, nullptr);
}

// No camera is involved: positions and sizes are taken as logical pixels, so nothing is divided by
// units per pixel, and no mask or clip applies. PaintFrame calls this last, which puts the effects
// over the canvases.
void Painter::PaintInterfaceEffects() {
    for (SpriteRenderer* s : CollectWorldSprites()) {
        if (s->gameObject()->layer() != kInterfaceLayer) continue;
        Transform* t = s->transform();
        Vector3 at = t->position();
        Vector3 scale = t->lossyScale();
        float w = std::fabs(s->size.x * scale.x), h = std::fabs(s->size.y * scale.y);
        SetColor(r_, s->TintOf(s->color));
        SDL_FRect box = ToSdl(Rect{at.x - w / 2, at.y - h / 2, w, h});
        SDL_RenderFillRectF(r_, &box);
    }
    for (LineRenderer* l : FindObjectsOfType<LineRenderer>()) {
        if (!l->enabled() || l->positionCount() < 2 || l->gameObject()->layer() != kInterfaceLayer) continue;
        SetColor(r_, l->TintOf(l->startColor));
        for (int i = 1; i < l->positionCount(); ++i) {
            Vector3 a = l->WorldPosition(i - 1), b = l->WorldPosition(i);
            SDL_RenderDrawLineF(r_, a.x * scale_, (static_cast<float>(height_) - a.y) * scale_, b.x * scale_,
                                (static_cast<float>(height_) - b.y) * scale_);
        }
    }
}

// Divides by the camera's units per pixel without testing it; PaintCamera has already turned away
// values of zero or less, and any other caller must do the same.
void Painter::PaintTextMeshes(const Camera& cam, const std::function<bool(const GameObject*)>& shows) {
    float upp = cam.UnitsPerPixel();
    for (TextMesh* t : FindObjectsOfType<TextMesh>()) {
        if (!t->enabled() || t->text.empty() || !shows(t->gameObject())) continue;
        Transform* tr = t->transform();
        float pixels = std::fabs(t->worldHeight() * tr->lossyScale().y) / upp;
        // Font would raise such a size to 4 and draw the text far larger than it should appear.
        if (pixels < 1) continue;
        Vector3 at = cam.WorldToScreenPoint(tr->position());
        // An empty box at the point: the anchor's place of the text lands on it.
        SDL_FRect box{at.x * scale_, (static_cast<float>(height_) - at.y) * scale_, 0, 0};
        // With an empty box the free space is minus the text's size: anchor 0 puts the top left
        // corner on the point, 4 the middle, and 8 the bottom right corner.
        PaintText(t->text, static_cast<int>(std::lround(pixels)), t->color, box, static_cast<int>(t->anchor));
    }
}

void Painter::PaintFrame(int logicalWidth, int logicalHeight, float scale) {
    (void)logicalWidth;
    // Below every camera (and where none clears).
    SDL_SetRenderDrawColor(r_, 31, 33, 41, 255);
    SDL_RenderClear(r_);
    auto cameras = Camera::allCameras();
    // Pictures for raw images first, so they show this frame's.
    for (Camera* cam : cameras) {
        RenderTexture* target = cam->targetTexture.get();
        SDL_Texture* texture = TargetOf(target);
        if (!texture || SDL_SetRenderTarget(r_, texture) != 0) continue;
        // ToSdl must flip against the texture's height while it is the target, and one logical
        // pixel is one texture pixel there.
        height_ = target->height;
        scale_ = 1;
        // Cleared to full transparency, so a camera that does not fill its background leaves
        // see-through pixels.
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        PaintCamera(cam);
        SDL_SetRenderTarget(r_, nullptr);
    }
    // The loop above may have left a texture's height and scale here; the window's values must be
    // back before the screen's cameras and canvases are painted.
    height_ = logicalHeight;
    scale_ = scale;
    for (Camera* cam : cameras) {
        if (!cam->targetTexture) PaintCamera(cam);
    }
    for (const auto& c : CollectUIDrawCommands())
        PaintCommand(c);
    PaintInterfaceEffects();
}

}  // namespace engine
