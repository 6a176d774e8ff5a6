/*
 * Finds shaders by name and loads them from .shader.json resources into plain data: a queue, float
 * defaults and keyword switches. Find turns a name into a resource path and asks Resources for it,
 * which relies on LoadShader being registered at the bottom. Material::Create later copies this
 * data into new materials.
 */
#include "engine/render/shader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

Shader* Shader::Find(std::string_view name) {
    // An empty name would otherwise ask for the bare path "Shaders/".
    if (name.empty()) return nullptr;
    return Resources::Load<Shader>(fmt::format("Shaders/{}", name));
}

namespace {
std::unique_ptr<Asset> LoadShader(Resources& r, std::string_view path) {
    // A file that is not found gives null with no message, unlike the failures below.
    auto file = r.Locate(path, {".shader.json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    auto j = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    // Every failure after the file is found goes through here, so one wrong property or keyword
    // discards the whole shader.
    auto fail = [&](std::string_view why) -> std::unique_ptr<Asset> {
        Debug::LogError(fmt::format("Shader '{}' ({}): {}", path, file->string(), why));
        return nullptr;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto shader = std::make_unique<Shader>();
    if (j.contains("renderQueue")) {
        if (!j["renderQueue"].is_number_integer()) return fail("\"renderQueue\" must be a whole number");
        shader->renderQueue = j["renderQueue"].get<int>();
    }
    if (j.contains("properties")) {
        if (!j["properties"].is_object()) return fail("\"properties\" must be an object");
        for (auto it = j["properties"].begin(); it != j["properties"].end(); ++it) {
            if (!it.value().is_number())
                return fail(fmt::format("property \"{}\" must be a number", it.key()));
            shader->properties.emplace(it.key(), it.value().get<float>());
        }
    }
    if (j.contains("keywords")) {
        if (!j["keywords"].is_object()) return fail("\"keywords\" must be an object");
        for (auto it = j["keywords"].begin(); it != j["keywords"].end(); ++it) {
            if (!it.value().is_boolean())
                return fail(fmt::format("keyword \"{}\" must be true or false", it.key()));
            // Keywords that are off are kept as false, so the shader still lists what it offers.
            shader->keywords.emplace(it.key(), it.value().get<bool>());
        }
    }
    return shader;
}

const bool kShaderLoader = (Resources::RegisterDefaultLoader(typeid(Shader), LoadShader), true);
}  // namespace

}  // namespace engine
