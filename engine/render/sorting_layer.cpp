/*
 * Keeps the ordered list of sorting layers for the current runtime and translates between names,
 * ids and places in drawing order. A layer's index in the list is its place. The static functions
 * go through Get to the runtime's service, whose constructor loads the list. Assign puts the list
 * in place and guarantees a Default entry, on which the fallbacks in ByName and ById depend.
 */
#include "engine/render/sorting_layer.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
constexpr const char* kDefault = "Default";
constexpr const char* kPath = "Settings/SortingLayers";
}  // namespace

SortingLayer::SortingLayer(Runtime& rt) {
    // The data asset loader names a file it cannot read; without one the list is just Default.
    std::vector<Layer> layers;
    if (auto* settings =
            static_cast<SortingLayerSettings*>(rt.resources().LoadAs(typeid(SortingLayerSettings), kPath)))
        layers = settings->layers;
    for (auto& l : layers) {
        // Default keeps id 0 whatever the asset says, the same id that Assign and SetLayers give
        // it.
        if (l.name == kDefault) l.id = 0;
    }
    Assign(std::move(layers));
}

SortingLayer& SortingLayer::Get() {
    return Runtime::Current().Service<SortingLayer>();
}

// After this the list holds Default and is never empty, and names_ matches layers_ entry for
// entry. Change layers_ only through here to keep both true.
void SortingLayer::Assign(std::vector<Layer> layers) {
    if (std::none_of(layers.begin(), layers.end(), [](const Layer& l) { return l.name == kDefault; }))
        layers.insert(layers.begin(), {kDefault, 0});
    layers_ = std::move(layers);
    names_.clear();
    for (const auto& l : layers_)
        names_.push_back(l.name);
}

// The first match wins if a name appears twice; -1 means not found.
int SortingLayer::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int SortingLayer::IndexOfId(int id) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Always answers a valid index, so NameToID can index the list without a check.
int SortingLayer::ByName(std::string_view name) {
    int i = IndexOfName(name);
    if (i >= 0) return i;
    // The insertion succeeds only the first time a name is seen, which limits the warning to once.
    // SetLayers does not clear this record.
    if (warnedNames_.emplace(name).second)
        Debug::LogWarning(fmt::format("Sorting layer \"{}\" does not exist; drawn on Default", name));
    return IndexOfName(kDefault);
}

int SortingLayer::ById(int id) {
    int i = IndexOfId(id);
    if (i >= 0) return i;
    if (warnedIds_.insert(id).second)
        Debug::LogWarning(fmt::format("Sorting layer id {} does not exist; drawn on Default", id));
    return IndexOfName(kDefault);
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    return Get().ByName(name);
}

int SortingLayer::GetLayerValueFromID(int id) {
    return Get().ById(id);
}

int SortingLayer::NameToID(std::string_view name) {
    auto& t = Get();
    return t.layers_[static_cast<size_t>(t.ByName(name))].id;
}

std::string SortingLayer::IDToName(int id) {
    auto& t = Get();
    return t.layers_[static_cast<size_t>(t.ById(id))].name;
}

// Searches directly instead of through ById, so asking about an unknown id logs nothing.
bool SortingLayer::IsValid(int id) {
    return Get().IndexOfId(id) >= 0;
}

const std::vector<std::string>& SortingLayer::layers() {
    return Get().names_;
}

// Ids are places counted from 1, except Default's: {"Background", "Default", "Front"} gets 1, 0
// and 3. A list without Default, such as {"A", "B"}, gets 1 and 2, and Assign then puts Default in
// front with 0.
void SortingLayer::SetLayers(std::vector<std::string> names) {
    std::vector<Layer> layers;
    int place = 0;
    for (auto& n : names) {
        ++place;
        // Must be worked out before the name is moved away on the next line.
        int id = n == kDefault ? 0 : place;
        layers.push_back({std::move(n), id});
    }
    Get().Assign(std::move(layers));
}

}  // namespace engine

ENGINE_REGISTRATION(SortingLayerSettings) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<engine::SortingLayer::Layer>("SortingLayer.Layer")
        .Field("name", &engine::SortingLayer::Layer::name)
        .Field("id", &engine::SortingLayer::Layer::id);
    r.AssetType<engine::SortingLayerSettings>("SortingLayerSettings")
        .Field("layers", &engine::SortingLayerSettings::layers);
}
