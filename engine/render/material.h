// Materials and per-renderer property blocks.
//
// A material is the resource <path>.mat.json: {"color": [r, g, b, a], "values": {"_Gray": 1, "_Tint": [r, g,
// b, a]}}: its colour multiplies the renderer's, and named values (numbers, or four-number vectors and
// colours) are there for code to read. A file that cannot be read gives no material (null) and an error
// naming the file.
//
// A MaterialPropertyBlock holds named values (float, colour, texture, Vector4, Matrix4x4) that a renderer
// lays over its material; Renderer::SetPropertyBlock keeps a copy. Setting a name again replaces its value
// (of whatever kind); getting a name the block lacks answers the kind's zero (a null texture).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/resources/resources.h"

namespace engine {

class Material : public Asset {
public:
    Color color = Color::white();
    std::map<std::string, Vector4, std::less<>> values;

    bool HasProperty(std::string_view name) const { return values.find(name) != values.end(); }
    // A number is read from the first component; a missing name answers 0.
    float GetFloat(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const;
};

class MaterialPropertyBlock {
public:
    using Value = std::variant<float, Color, Handle<Texture>, Vector4, Matrix4x4>;

    void SetFloat(std::string_view name, float value) { Set(name, value); }
    void SetColor(std::string_view name, Color value) { Set(name, value); }
    void SetTexture(std::string_view name, Texture* value) { Set(name, Handle<Texture>(value)); }
    void SetVector(std::string_view name, Vector4 value) { Set(name, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) { Set(name, value); }

    float GetFloat(std::string_view name) const { return Get<float>(name); }
    Color GetColor(std::string_view name) const { return Get<Color>(name, Color::clear()); }
    Texture* GetTexture(std::string_view name) const { return Get<Handle<Texture>>(name).get(); }
    Vector4 GetVector(std::string_view name) const { return Get<Vector4>(name); }
    Matrix4x4 GetMatrix(std::string_view name) const { return Get<Matrix4x4>(name); }
    // The name holds a value of that kind.
    bool HasColor(std::string_view name) const { return Holds<Color>(name); }
    bool HasFloat(std::string_view name) const { return Holds<float>(name); }

    void Clear() { values_.clear(); }
    bool isEmpty() const { return values_.empty(); }
    size_t size() const { return values_.size(); }

private:
    void Set(std::string_view name, Value value) {
        auto it = values_.find(name);
        if (it == values_.end()) {
            values_.emplace(std::string(name), std::move(value));
        } else {
            it->second = std::move(value);
        }
    }
    template <class T>
    T Get(std::string_view name, T fallback = T{}) const {
        auto it = values_.find(name);
        if (it == values_.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }
    template <class T>
    bool Holds(std::string_view name) const {
        auto it = values_.find(name);
        return it != values_.end() && std::holds_alternative<T>(it->second);
    }

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
