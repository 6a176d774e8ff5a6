/*
 * Finds a graphic's canvas, builds its default rectangle mesh, tests pointer hits, measures
 * rectangles in screen pixels and loads sprites. Hit tests and screen bounds run in opposite
 * directions: Raycast brings the screen point into the rectangle's local space, while
 * ScreenRectThrough takes the world corners out through the camera. The sprite loader is
 * registered during static initialization and keeps only a picture's size and path; SetNativeSize
 * later uses that size for the rectangle.
 */
#include "engine/ui/graphic.h"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/kind_of.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject()->ReplaceTransform<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (GameObject* g = gameObject(); g; g = g->parent()) {
        for (const auto& comp : g->components()) {
            // A disabled canvas is passed over and the walk goes on to the parents.
            if (IsKindOf<Canvas>(comp.get()) && comp->enabled()) return dynamic_cast<Canvas*>(comp.get());
        }
    }
    return nullptr;
}

Color Graphic::drawnColor() const {
    // Channel by channel: alpha 0.5 under a tint alpha of 0.5 draws at 0.25.
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

bool Graphic::Raycast(Vector2 screen) const {
    Canvas* c = canvas();
    if (!c) return false;
    RectTransform* rt = rectTransform();
    Vector3 local = rt->InverseTransformPoint(c->ScreenToWorld(screen));
    Rect r = rt->rect();
    // All four edges count as inside, so a point on an edge shared by two graphics hits both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::Awake() {
    // The result is dropped: the call is made for ReplaceTransform, which then runs at wake-up and
    // not at the first mesh or hit test.
    rectTransform();
}

void Graphic::PopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    OnPopulateMesh(vh);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const {
    Rect r = rectTransform()->rect();
    vh.AddVert({r.xMin(), r.yMin(), 0}, color);
    vh.AddVert({r.xMin(), r.yMax(), 0}, color);
    vh.AddVert({r.xMax(), r.yMax(), 0}, color);
    vh.AddVert({r.xMax(), r.yMin(), 0}, color);
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Image::SetNativeSize() {
    if (Sprite* s = sprite.get()) {
        rectTransform()->SetSizeDelta({static_cast<float>(s->width), static_cast<float>(s->height)});
    }
}

Rect ScreenRectOf(const RectTransform* rt, const Canvas* canvas) {
    // The camera once, not for each corner: finding it walks up to the root canvas.
    return ScreenRectThrough(rt, canvas ? canvas->eventCamera() : nullptr);
}

Rect ScreenRectThrough(const RectTransform* rt, const Camera* camera) {
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    // Every corner is compared, since under rotation any of them can be the outermost.
    for (const auto& c : corners) {
        Vector2 s{c.x, c.y};
        if (camera) {
            const Vector3 p = camera->WorldToScreenPoint(c);
            s = {p.x, p.y};
        }
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {
// The caller must make sure that at + 3 is inside the buffer. Bytes 0, 0, 1, 0 give 256.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           uint32_t(b[at + 3]);
}

// A picture: <path>.png (its size from the PNG header), or <path>.sprite.json {"width", "height"} for a
// named sprite without a picture.
std::unique_ptr<Asset> LoadSprite(Resources& r, std::string_view path) {
    // The picture wins over a description, and a broken picture ends in null without trying the
    // description.
    if (auto png = r.Locate(path, {".png"})) {
        auto bytes = r.ReadFile(*png);
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // 24 bytes reach to the end of the height: signature 8, chunk length 4, chunk type 4,
        // width 4, height 4. The size is tested first, so the comparison cannot run past a short
        // file.
        if (!bytes || bytes->size() < 24 || !std::equal(kSignature, kSignature + 8, bytes->begin())) {
            Debug::LogError(fmt::format("Sprite '{}' is not a PNG file", path));
            return nullptr;
        }
        auto s = std::make_unique<Sprite>();
        s->width = static_cast<int>(BigEndian32(*bytes, 16));
        s->height = static_cast<int>(BigEndian32(*bytes, 20));
        s->file = png->string();
        return s;
    }
    if (auto desc = r.Locate(path, {".sprite.json"})) {
        auto text = ReadTextFile(*desc);
        // Exceptions are off for parsing; an unreadable file becomes empty text, which is
        // discarded and logged below like malformed JSON.
        auto j = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Debug::LogError(fmt::format("Sprite '{}' is not a JSON object", path));
            return nullptr;
        }
        auto s = std::make_unique<Sprite>();
        s->width = j.value("width", 0);
        s->height = j.value("height", 0);
        return s;
    }
    return nullptr;
}

const bool kSpriteLoader = (Resources::RegisterDefaultLoader(typeid(Sprite), LoadSprite), true);
}  // namespace

}  // namespace engine
