// Materials and per-renderer property blocks.
//
// A material is the resource <path>.mat.json: {"shader": "OcclusionFade", "renderQueue": 2450, "color": [r,
// g, b, a], "values": {"_Gray": 1, "_Tint": [r, g, b, a]}, "keywords": ["_ALPHATEST_ON"],
// "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0], "grayscale": true}, every entry optional: its
// colour multiplies the renderer's, and named values (numbers, or four-number vectors and colours) are there
// for code to read. With a shader (engine/render/shader.h) it starts from the shader's render queue, property
// defaults and keywords, which the file's own entries then override; without one its queue is 2000. A
// grayscale material draws what uses it in the luma of its colours (the window does so for interface
// images). A file that cannot be read (or names a shader there is none of) gives no material (null) and an
// error naming the file.
//
// Material::Create(shader) makes one at run time, owned by its maker, which renderers can point at like a
// loaded one (their handle reads null once the maker drops it). Materials have a name, a render queue, an
// optional main texture with its scale and offset, float properties (GetFloat, SetFloat, HasProperty) and
// keywords (EnableKeyword, DisableKeyword, IsKeywordEnabled). Nothing draws with a shader: the window tints
// by the colour only, so a fade written into a block is data.
//
// A MaterialPropertyBlock holds named values (float, colour, texture, Vector4, Matrix4x4) that a renderer
// lays over its material; Renderer::SetPropertyBlock keeps a copy. Setting a name again replaces its value
// (of whatever kind); getting a name the block lacks answers the kind's zero (a null texture).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/resources/resources.h"

namespace engine {

class Shader;

class Material : public Asset {
public:
    Color color = Color::white();
    std::map<std::string, Vector4, std::less<>> values;
    // Below 2450 opaque, from 2450 alpha-tested, from 3000 transparent.
    int renderQueue = 2000;
    Handle<Shader> shader;
    Handle<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    // Drawn in the luma (0.299 r + 0.587 g + 0.114 b) of the colour and picture.
    bool grayscale = false;

    // A material of the shader: its queue, its properties at their defaults, its keywords that are on.
    static std::unique_ptr<Material> Create(Shader& shader);

    bool HasProperty(std::string_view name) const { return values.find(name) != values.end(); }
    // A number is read from the first component; a missing name answers 0.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Vector4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const;

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const {
        return keywords_.find(keyword) != keywords_.end();
    }
    // The keywords that are on, in name order.
    const std::set<std::string, std::less<>>& shaderKeywords() const { return keywords_; }

private:
    std::set<std::string, std::less<>> keywords_;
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
