#include "engine/render/sorting_layer.h"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
constexpr const char* kDefault = "Default";
constexpr const char* kPath = "Settings/SortingLayers";
}  // namespace

SortingLayer::SortingLayer(Runtime& rt) {
    std::vector<std::string> names;
    if (auto* text = static_cast<TextAsset*>(rt.resources().LoadAs(typeid(TextAsset), kPath))) {
        auto j = nlohmann::json::parse(text->text(), nullptr, false);
        auto list = j.is_object() ? j.find("layers") : j.end();
        if (j.is_discarded() || !j.is_object() || list == j.end() || !list->is_array()) {
            Debug::LogError(
                fmt::format("Sorting layers '{}' are not an object with a \"layers\" list", kPath));
        } else {
            for (const auto& n : *list) {
                if (n.is_string()) names.push_back(n.get<std::string>());
            }
        }
    }
    Assign(std::move(names));
}

SortingLayer& SortingLayer::Get() {
    return Runtime::Current().Service<SortingLayer>();
}

void SortingLayer::Assign(std::vector<std::string> names) {
    if (std::find(names.begin(), names.end(), kDefault) == names.end()) names.insert(names.begin(), kDefault);
    names_ = std::move(names);
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const auto& names = Get().names_;
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) it = std::find(names.begin(), names.end(), kDefault);
    return static_cast<int>(it - names.begin());
}

const std::vector<std::string>& SortingLayer::layers() {
    return Get().names_;
}

void SortingLayer::SetLayers(std::vector<std::string> names) {
    Get().Assign(std::move(names));
}

}  // namespace engine
