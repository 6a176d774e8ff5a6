// Applies a sorting layer and order to the renderer on its object when created, and keeps named material
// properties that it lays over the renderer through a property block.
//
// Each setter stores the value under its name (replacing one of the same name), sets it on the block and
// refreshes: the renderer gets the block, or no block when the block is empty. Without a renderer the
// refresh logs "MaterialPropertyManager Render is null!" followed by the object's name. ClearProperty(name)
// drops one and sets the others on a cleared block again; ClearAll empties both (applied at the next
// refresh). The getters read the block.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace game {

class MaterialPropertyManager : public engine::Component {
public:
    enum class ValueType { Float = 0, Color = 1, Texture = 2, Vector4 = 3, Matrix4x4 = 4 };

    struct PropertieData {
        ValueType type = ValueType::Float;
        float value = 0;
        engine::Color color;
        engine::Handle<engine::Texture> textrue;
        engine::Vector4 vector4;
        engine::Matrix4x4 matrix4x4;

        void SetValue(float v) {
            type = ValueType::Float;
            value = v;
        }
        void SetValue(engine::Color c) {
            type = ValueType::Color;
            color = c;
        }
        void SetValue(engine::Texture* tex) {
            type = ValueType::Texture;
            textrue = tex;
        }
        void SetValue(engine::Vector4 v) {
            type = ValueType::Vector4;
            vector4 = v;
        }
        void SetValue(const engine::Matrix4x4& m) {
            type = ValueType::Matrix4x4;
            matrix4x4 = m;
        }
        // Sets this value on the block under the name, by its type.
        void ApplyTo(engine::MaterialPropertyBlock& block, const std::string& name) const;
    };

    engine::Handle<engine::Renderer> render;
    int sortingLayerID = 0;
    int sortingOrder = 0;
    std::map<std::string, PropertieData> properties;

    engine::Renderer* Render();
    engine::MaterialPropertyBlock& Block() { return block; }
    bool IsEmpty() const { return block.isEmpty(); }

    void SetFloat(const std::string& name, float value) { Store(name, value); }
    void SetColor(const std::string& name, engine::Color value) { Store(name, value); }
    void SetTexture(const std::string& name, engine::Texture* value) { Store(name, value); }
    void SetVector(const std::string& name, engine::Vector4 value) { Store(name, value); }
    void SetMatrix(const std::string& name, const engine::Matrix4x4& value) { Store(name, value); }
    float GetFloat(const std::string& name) const { return block.GetFloat(name); }
    engine::Color GetColor(const std::string& name) const { return block.GetColor(name); }
    engine::Texture* GetTexture(const std::string& name) const { return block.GetTexture(name); }
    engine::Vector4 GetVector(const std::string& name) const { return block.GetVector(name); }
    engine::Matrix4x4 GetMatrix(const std::string& name) const { return block.GetMatrix(name); }

    void ClearProperty(const std::string& name);
    void ClearAll();
    void RefreshProperty();

protected:
    void Awake() override;

private:
    template <class V>
    void Store(const std::string& name, const V& v) {
        PropertieData data;
        data.SetValue(v);
        data.ApplyTo(block, name);
        properties[name] = std::move(data);
        RefreshProperty();
    }

    engine::MaterialPropertyBlock block;
};

}  // namespace game
