/*
 * Reads and changes a material's named values and keywords, and builds materials from a Shader or
 * from a .mat.json resource. Each named value is held as a Vector4, so the float, vector and
 * colour accessors are views of the same entry. LoadMaterial, registered as the loader for
 * Material, starts from what Create makes when the file names a shader and then lays the file's
 * own entries over it. An entry it reads that has the wrong type drops the whole material with a
 * logged error, so callers get a complete material or null.
 */
#include "engine/render/material.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/shader.h"

namespace engine {

float Material::GetFloat(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? 0.0f : it->second.x;
}

// Overwrites the whole vector, not just x: SetFloat on a tint of (1, 0, 0, 1) with 0.5 leaves
// (0.5, 0, 0, 0).
void Material::SetFloat(std::string_view name, float value) {
    auto it = values.find(name);
    if (it == values.end()) {
        values.emplace(std::string(name), Vector4{value, 0, 0, 0});
    } else {
        it->second = {value, 0, 0, 0};
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

std::unique_ptr<Material> Material::Create(Shader& from) {
    auto m = std::make_unique<Material>();
    m->shader = &from;
    m->renderQueue = from.renderQueue;
    for (const auto& [name, value] : from.properties)
        m->SetFloat(name, value);
    for (const auto& [keyword, on] : from.keywords) {
        // Keywords that are off are not stored, so IsKeywordEnabled answers false for them just as
        // for names the shader lacks.
        if (on) m->EnableKeyword(keyword);
    }
    return m;
}

Vector4 Material::GetVector(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? Vector4{} : it->second;
}

// A name set through SetFloat to 0.5 comes back as (0.5, 0, 0, 0), a colour with zero alpha.
Color Material::GetColor(std::string_view name) const {
    Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}

namespace {
// Accepts a plain number, laid out as SetFloat does so that GetFloat can read it, or a list of
// three or four numbers. Anything else gives nullopt.
std::optional<Vector4> ReadVector(const nlohmann::json& v) {
    if (v.is_number()) return Vector4{v.get<float>(), 0, 0, 0};
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return std::nullopt;
    // The fourth component starts at 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1), an opaque colour.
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
    // With exceptions off, a parse error yields a discarded value. Text that could not be read is
    // parsed as an empty string, which is also an error, so both cases end in the same check
    // below.
    auto j = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    auto fail = [&](std::string_view why) -> std::unique_ptr<Asset> {
        Debug::LogError(fmt::format("Material '{}' ({}): {}", path, file->string(), why));
        return nullptr;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto material = std::make_unique<Material>();
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) return fail("\"shader\" must be a name");
        Shader* shader = Shader::Find(j["shader"].get<std::string>());
        if (!shader) return fail(fmt::format("no shader \"{}\"", j["shader"].get<std::string>()));
        // Replaces the blank material, so this must come before the other entries are read or they
        // would be lost.
        material = Material::Create(*shader);
    }
    if (j.contains("renderQueue")) {
        // A number written with a fraction part, such as 2450.0, is a float to the JSON library
        // and is refused.
        if (!j["renderQueue"].is_number_integer()) return fail("\"renderQueue\" must be a whole number");
        material->renderQueue = j["renderQueue"].get<int>();
    }
    if (j.contains("keywords")) {
        if (!j["keywords"].is_array()) return fail("\"keywords\" must be a list of names");
        for (const auto& k : j["keywords"]) {
            if (!k.is_string()) return fail("\"keywords\" must be a list of names");
            material->EnableKeyword(k.get<std::string>());
        }
    }
    for (const char* key : {"mainTextureScale", "mainTextureOffset"}) {
        if (!j.contains(key)) continue;
        const auto& v = j[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return fail(fmt::format("\"{}\" must be [x, y]", key));
        Vector2 xy{v[0].get<float>(), v[1].get<float>()};
        (std::string_view(key) == "mainTextureScale" ? material->mainTextureScale
                                                     : material->mainTextureOffset) = xy;
    }
    if (j.contains("grayscale")) {
        if (!j["grayscale"].is_boolean()) return fail("\"grayscale\" must be true or false");
        material->grayscale = j["grayscale"].get<bool>();
    }
    if (j.contains("color")) {
        auto c = ReadVector(j["color"]);
        // ReadVector also takes a plain number, which makes no sense as a colour, hence the second
        // test.
        if (!c || j["color"].is_number()) return fail("\"color\" must be [r, g, b] or [r, g, b, a]");
        material->color = {c->x, c->y, c->z, c->w};
    }
    if (j.contains("values")) {
        if (!j["values"].is_object()) return fail("\"values\" must be an object");
        for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
            auto v = ReadVector(it.value());
            if (!v) return fail(fmt::format("value \"{}\" must be a number or 3 to 4 numbers", it.key()));
            // Assigns rather than emplaces, so a file's value wins over the shader default that
            // Create stored under the same name.
            material->values.insert_or_assign(it.key(), *v);
        }
    }
    return material;
}

// Initialising this constant performs the registration during static initialisation; the comma
// operator supplies the true.
const bool kMaterialLoader = (Resources::RegisterDefaultLoader(typeid(Material), LoadMaterial), true);
}  // namespace

}  // namespace engine
