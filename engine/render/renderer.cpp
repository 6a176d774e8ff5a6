/*
 * Works out what renderers hand to drawing code: their tint, world bounds, visibility and the
 * order of sprites. The bounds overrides feed Renderer::isVisible, which tests them against the
 * views of the last camera step, so a change in a bounds method also changes what counts as
 * visible. Sorting layers are stored by name and turned into ids or places through SortingLayer
 * when asked. The registration at the end gives the type registry the names under which the
 * components' fields are read and written.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/exception.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/text_mesh.h"

namespace engine {

int Renderer::sortingLayerID() const {
    return SortingLayer::NameToID(sortingLayerName);
}

// Only the name is kept, so an unknown id ends up stored as "Default" and the id asked for is
// lost.
void Renderer::SetSortingLayerID(int id) {
    sortingLayerName = SortingLayer::IDToName(id);
}

// Later changes to the caller's block have no effect here until it is set again.
void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block) {
    if (block) {
        block_ = *block;
    } else {
        block_.reset();
    }
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = block_ ? *block_ : MaterialPropertyBlock{};
}

// Multiplies by the material first and adds emission last, so a dark material does not dim the
// glow. Base (1, 1, 1, 1) with material (0.5, 0.5, 0.5, 1) and emission (0.2, 0, 0, 1) gives (0.7,
// 0.5, 0.5, 1). Alpha takes no emission, and sums above 1 are not clamped.
Color Renderer::TintOf(Color base) const {
    Color c = base;
    if (const Material* m = material.get())
        c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a};
    // HasColor checks the kind as well as the name, so an "_Emission" set as a vector or float is
    // ignored.
    if (block_ && block_->HasColor("_Emission")) {
        Color e = block_->GetColor("_Emission");
        c = {c.r + e.r, c.g + e.g, c.b + e.b, c.a};
    }
    return c;
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count is taken as 0; cast straight to size_t it would ask for an enormous vector.
    positions_.resize(static_cast<size_t>(count < 0 ? 0 : count));
}

// Never grows the line: the count must be set first, and an index outside it throws, whereas
// GetPosition answers zero for one.
void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        throw Exception("LineRenderer.SetPosition: index " + std::to_string(index) + " out of " +
                        std::to_string(positionCount()));
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

// A box without size. MeshRenderer and TextMesh do not override it, so they are visible when their
// position lies in a view.
Bounds Renderer::bounds() const {
    return {transform()->position(), Vector3::zero()};
}

bool Renderer::isVisible() const {
    if (!enabled() || !gameObject()->activeInHierarchy()) return false;
    const int layer = gameObject()->layer();
    // Keeps the shift of the culling mask below within 32 bits.
    if (layer < 0 || layer > 31) return false;
    const Bounds b = bounds();
    const Vector3 lo = b.min(), hi = b.max();
    for (const Camera::View& v : Camera::lastViews()) {
        if (((v.cullingMask >> layer) & 1) == 0) continue;
        // An overlap test on x and y with inclusive edges; depth plays no part. The inclusive
        // comparison also lets a box of no size count when it lies on the edge of the view.
        if (lo.x <= v.area.xMax() && v.area.xMin() <= hi.x && lo.y <= v.area.yMax() && v.area.yMin() <= hi.y)
            return true;
    }
    return false;
}

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    // Absolute values, because a negative scale mirrors the sprite and would otherwise give
    // negative extents.
    const Vector3 half{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, 0};
    // The extents of the turned rectangle: each world axis takes the sizes of the turned local axes on it.
    const Quaternion q = t->rotation();
    // A 2 by 1 sprite at scale 1 has half sizes (1, 0.5). Turned 90 degrees about z, ax is (0, 1,
    // 0) and ay is (-0.5, 0, 0), so the extents become (0.5, 1, 0).
    const Vector3 ax = q * Vector3{half.x, 0, 0}, ay = q * Vector3{0, half.y, 0};
    return {t->position(),
            {std::fabs(ax.x) + std::fabs(ay.x), std::fabs(ax.y) + std::fabs(ay.y),
             std::fabs(ax.z) + std::fabs(ay.z)}};
}

Bounds LineRenderer::bounds() const {
    // The scan below starts from point 0, so a line without points has to leave here.
    if (positions_.empty()) return Renderer::bounds();
    Vector3 lo = WorldPosition(0), hi = lo;
    for (int i = 1; i < positionCount(); ++i) {
        Vector3 p = WorldPosition(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Points (0, 0, 0) and (4, 2, 0) with widths 0.1 and 0.3 give a pad of 0.15, so the centre is
    // (2, 1, 0) and the extents are (2.15, 1.15, 0).
    const float pad = std::max(startWidth, endWidth) / 2;
    const Vector3 padding{pad, pad, 0};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f + padding};
}

// Looks up each sprite's layer place once, before sorting, so the comparator only compares
// integers. An unknown layer name sorts at Default's place.
std::vector<SpriteRenderer*> CollectWorldSprites() {
    struct Keyed {
        int layer;
        int order;
        SpriteRenderer* sprite;
    };
    std::vector<Keyed> keyed;
    for (SpriteRenderer* s : FindObjectsOfType<SpriteRenderer>()) {
        if (s->enabled())
            keyed.push_back({SortingLayer::GetLayerValueFromName(s->sortingLayerName), s->sortingOrder, s});
    }
    // The layer decides first: order 5 in a layer at place 0 still comes before order -1 at place
    // 1. The sort must be stable for ties to keep the order in which they were found.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    std::vector<SpriteRenderer*> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed)
        out.push_back(k.sprite);
    return out;
}

Vector3 LineRenderer::WorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

}  // namespace engine

// The strings are the names used in data and are separate from the C++ members, so renaming a
// member leaves them as they are, while changing a string breaks data that uses it.
ENGINE_REGISTRATION(EngineRenderers) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<engine::Renderer>("Renderer")
        .Field("sortingLayerName", &engine::Renderer::sortingLayerName)
        .Field("sortingOrder", &engine::Renderer::sortingOrder)
        .Field("material", &engine::Renderer::material);
    r.Component<engine::SpriteRenderer>("SpriteRenderer")
        .Base<engine::Renderer>()
        .Field("sprite", &engine::SpriteRenderer::sprite)
        .Field("color", &engine::SpriteRenderer::color)
        .Field("size", &engine::SpriteRenderer::size)
        .Field("flipX", &engine::SpriteRenderer::flipX)
        .Field("flipY", &engine::SpriteRenderer::flipY);
    r.Component<engine::MeshRenderer>("MeshRenderer").Base<engine::Renderer>();
    // The positions vector is private, so it is registered as a property: the getter returns a
    // copy and the setter replaces the whole list through SetPositions.
    r.Component<engine::LineRenderer>("LineRenderer")
        .Base<engine::Renderer>()
        .Field("useWorldSpace", &engine::LineRenderer::useWorldSpace)
        .Field("startWidth", &engine::LineRenderer::startWidth)
        .Field("endWidth", &engine::LineRenderer::endWidth)
        .Field("startColor", &engine::LineRenderer::startColor)
        .Field("endColor", &engine::LineRenderer::endColor)
        .Property<std::vector<engine::Vector3>>(
            "positions", [](const engine::LineRenderer& l) { return l.positions(); },
            [](engine::LineRenderer& l, std::vector<engine::Vector3> p) { l.SetPositions(p); });
    r.Component<engine::TextMesh>("TextMesh")
        .Base<engine::Renderer>()
        .Field("text", &engine::TextMesh::text)
        .Field("color", &engine::TextMesh::color)
        .Field("fontSize", &engine::TextMesh::fontSize)
        .Field("characterSize", &engine::TextMesh::characterSize)
        .Field("anchor", &engine::TextMesh::anchor);
}
