#include "engine/render/material.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

float Material::GetFloat(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? 0.0f : it->second.x;
}

Vector4 Material::GetVector(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? Vector4{} : it->second;
}

Color Material::GetColor(std::string_view name) const {
    Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}

namespace {
std::optional<Vector4> ReadVector(const nlohmann::json& v) {
    if (v.is_number()) return Vector4{v.get<float>(), 0, 0, 0};
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return std::nullopt;
    float f[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return std::nullopt;
        f[i] = v[i].get<float>();
    }
    return Vector4{f[0], f[1], f[2], f[3]};
}

std::unique_ptr<Asset> LoadMaterial(Resources& r, std::string_view path) {
    auto file = r.Locate(path, {".mat.json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    auto j = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    auto fail = [&](std::string_view why) -> std::unique_ptr<Asset> {
        Debug::LogError(fmt::format("Material '{}' ({}): {}", path, file->string(), why));
        return nullptr;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto material = std::make_unique<Material>();
    if (j.contains("color")) {
        auto c = ReadVector(j["color"]);
        if (!c || j["color"].is_number()) return fail("\"color\" must be [r, g, b] or [r, g, b, a]");
        material->color = {c->x, c->y, c->z, c->w};
    }
    if (j.contains("values")) {
        if (!j["values"].is_object()) return fail("\"values\" must be an object");
        for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
            auto v = ReadVector(it.value());
            if (!v) return fail(fmt::format("value \"{}\" must be a number or 3 to 4 numbers", it.key()));
            material->values.emplace(it.key(), *v);
        }
    }
    return material;
}

const bool kMaterialLoader = (Resources::RegisterDefaultLoader(typeid(Material), LoadMaterial), true);
}  // namespace

}  // namespace engine
