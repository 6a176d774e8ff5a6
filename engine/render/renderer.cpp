#include "engine/render/renderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/exception.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/render/sorting_layer.h"

namespace engine {

int Renderer::sortingLayerID() const {
    return SortingLayer::NameToID(sortingLayerName);
}

void Renderer::SetSortingLayerID(int id) {
    sortingLayerName = SortingLayer::IDToName(id);
}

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

Color Renderer::TintOf(Color base) const {
    Color c = base;
    if (const Material* m = material.get())
        c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a};
    if (block_ && block_->HasColor("_Emission")) {
        Color e = block_->GetColor("_Emission");
        c = {c.r + e.r, c.g + e.g, c.b + e.b, c.a};
    }
    return c;
}

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(count < 0 ? 0 : count));
}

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
}
