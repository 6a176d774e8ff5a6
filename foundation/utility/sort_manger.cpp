/*
 * Turns the world Y of enabled components into consecutive sorting orders on their renderers.
 * Enabling a component puts it on the shared list and disabling takes it off. Each component's
 * Update asks for a sort, and the stored frame number lets the first request of a frame through
 * and turns the rest away.
 */
#include "foundation/utility/sort_manger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace game {

namespace {
// The sort key: world Y, with NaN below everything so the order stays strict and weak.
float SortY(const ObjectSort* s) {
    float y = s->transform()->position().y;
    return std::isnan(y) ? -std::numeric_limits<float>::infinity() : y;
}
}  // namespace

void SortManger::Add(ObjectSort* sort) {
    if (!sort) return;
    for (const auto& h : stageObjectList_) {
        if (h.get() == sort) return;
    }
    stageObjectList_.emplace_back(sort);
}

void SortManger::Remove(ObjectSort* sort) {
    std::erase_if(stageObjectList_, [sort](const auto& h) { return h.get() == sort || !h; });
}

int SortManger::Compare(const ObjectSort* a, const ObjectSort* b) {
    float ya = SortY(a), yb = SortY(b);
    return ya > yb ? 1 : (ya < yb ? -1 : 0);
}

void SortManger::SortObjects() {
    const int frame = engine::Time::frameCount();
    // A component enabled after this frame's sort gets its number from a sort in a later frame.
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    // Dead handles go first, because the comparison and the numbering below use the entries
    // without a null check.
    std::erase_if(stageObjectList_, [](const auto& h) { return !h; });
    std::sort(stageObjectList_.begin(), stageObjectList_.end(),
              [](const auto& a, const auto& b) { return Compare(a.get(), b.get()) < 0; });
    // World Y of 3, -1 and 2 gives the orders 2, 0 and 1.
    for (size_t i = 0; i < stageObjectList_.size(); ++i)
        stageObjectList_[i]->OnSort(static_cast<int>(i));
}

void ObjectSort::OnSort(int sort) {
    if (auto* r = render.get()) r->sortingOrder = sort;
}

void ObjectSort::OnEnable() {
    SortManger::Instance().Add(this);
    if (!render) render = GetComponent<engine::Renderer>();
    // The layer name is written here and not in OnSort, so a changed layerNmae reaches the
    // renderer at the next enable.
    if (auto* r = render.get()) r->sortingLayerName = layerNmae;
}

void ObjectSort::OnDisable() {
    SortManger::Instance().Remove(this);
}

void ObjectSort::Update() {
    SortManger::Instance().SortObjects();
}

}  // namespace game

ENGINE_REGISTRATION(GameObjectSort) {
    engine::TypeRegistry::Get()
        .Component<game::ObjectSort>("ObjectSort")
        .Field("layerNmae", &game::ObjectSort::layerNmae)
        .Field("render", &game::ObjectSort::render);
}
