/*
 * Keeps the same overrides in two forms: `properties` holds typed values by name, and `block` is
 * what the renderer is given. The setters write both, and ClearProperty rebuilds the block from
 * the map, so the two must be changed together. RefreshProperty is the step that passes the result
 * to the renderer.
 */
#include "world/presentation/material_property_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

void MaterialPropertyManager::PropertieData::ApplyTo(engine::MaterialPropertyBlock& b,
                                                     const std::string& name) const {
    // Reads just the member that `type` selects; the others may hold defaults. A new kind of value
    // needs a SetValue that sets its type, a case here and an entry in the registered enum.
    switch (type) {
        case ValueType::Float:
            b.SetFloat(name, value);
            break;
        case ValueType::Color:
            b.SetColor(name, color);
            break;
        case ValueType::Texture:
            b.SetTexture(name, textrue.get());
            break;
        case ValueType::Vector4:
            b.SetVector(name, vector4);
            break;
        case ValueType::Matrix4x4:
            b.SetMatrix(name, matrix4x4);
            break;
    }
}

engine::Renderer* MaterialPropertyManager::Render() {
    // Looked up on first use and kept in the handle. A renderer assigned beforehand takes
    // precedence, and a handle whose renderer is gone is looked up again.
    if (!render) render = GetComponent<engine::Renderer>();
    return render.get();
}

void MaterialPropertyManager::Awake() {
    // A missing renderer is passed over silently here, while RefreshProperty logs it.
    if (engine::Renderer* r = Render()) {
        r->SetSortingLayerID(sortingLayerID);
        r->sortingOrder = sortingOrder;
    }
}

void MaterialPropertyManager::RefreshProperty() {
    engine::Renderer* r = Render();
    if (!r) {
        engine::Debug::LogError("MaterialPropertyManager Render is null!" + gameObject()->name());
        return;
    }
    // Null takes the block off the renderer, so the material's own values show again.
    r->SetPropertyBlock(block.isEmpty() ? nullptr : &block);
}

void MaterialPropertyManager::ClearProperty(const std::string& name) {
    properties.erase(name);
    // The block is emptied whole and refilled from the map: with "_A" and "_B" stored, clearing
    // "_A" leaves a block holding "_B" alone. An unknown name leads to the same contents as
    // before.
    block.Clear();
    for (const auto& [n, data] : properties)
        data.ApplyTo(block, n);
    RefreshProperty();
}

void MaterialPropertyManager::ClearAll() {
    properties.clear();
    block.Clear();
}

}  // namespace game

ENGINE_REGISTRATION(MaterialPropertyManager) {
    using game::MaterialPropertyManager;
    using Data = MaterialPropertyManager::PropertieData;
    using VT = MaterialPropertyManager::ValueType;
    auto& r = engine::TypeRegistry::Get();
    r.Enum<VT>("MaterialPropertyManager.ValueType")
        .Value("Float", VT::Float)
        .Value("Color", VT::Color)
        .Value("Texture", VT::Texture)
        .Value("Vector4", VT::Vector4)
        .Value("Matrix4x4", VT::Matrix4x4);
    r.Record<Data>("MaterialPropertyManager.PropertieData")
        .Field("type", &Data::type)
        .Field("value", &Data::value)
        .Field("color", &Data::color)
        .Field("textrue", &Data::textrue)
        .Field("vector4", &Data::vector4)
        .Field("matrix4x4", &Data::matrix4x4);
    // The block is not registered, being derived from the values in `properties`.
    r.Component<MaterialPropertyManager>("MaterialPropertyManager")
        .Field("render", &MaterialPropertyManager::render)
        .Field("sortingLayerID", &MaterialPropertyManager::sortingLayerID)
        .Field("sortingOrder", &MaterialPropertyManager::sortingOrder)
        .Field("properties", &MaterialPropertyManager::properties);
}
