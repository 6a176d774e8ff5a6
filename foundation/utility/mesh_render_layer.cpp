/*
 * Copies the order and layer fields onto the mesh renderer of the same object once, in Awake, so
 * later changes to the fields do not reach the renderer.
 */
#include "foundation/utility/mesh_render_layer.h"

#include "engine/core/registry.h"
#include "engine/render/renderer.h"

namespace game {

namespace {
std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    // Both ends are inclusive, hence the + 1: for " ab " b is 1, e is 2 and two characters are
    // kept.
    return s.substr(b, e - b + 1);
}
}  // namespace

void MeshRenderLayer::Awake() {
    auto* mesh = GetComponent<engine::MeshRenderer>();
    if (!mesh) return;
    mesh->sortingOrder = _orderInLayer;
    _sortingLayer = Trim(_sortingLayer);
    if (!_sortingLayer.empty()) mesh->sortingLayerName = _sortingLayer;
}

}  // namespace game

ENGINE_REGISTRATION(GameMeshRenderLayer) {
    engine::TypeRegistry::Get()
        .Component<game::MeshRenderLayer>("MeshRenderLayer")
        .Field("_orderInLayer", &game::MeshRenderLayer::_orderInLayer)
        .Field("_sortingLayer", &game::MeshRenderLayer::_sortingLayer);
}
