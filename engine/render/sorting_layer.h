// Sorting layers: the named layers world renderers draw in, back to front, each with a fixed id.
//
// The list is the data asset "Settings/SortingLayers" (SortingLayers.asset.json)
//   {"type": "SortingLayerSettings", "fields": {"layers": [{"name": "Background", "id": 1}, ...]}}
// in drawing order; Default's id is always 0. Without the asset (or with one that cannot be read, an error
// naming it) the list is just "Default"; "Default" is put first when the list leaves it out. Within a layer,
// higher sorting orders draw in front. A name or id the list lacks is read as Default, with one warning per
// name or id in a runtime.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/resources/resources.h"

namespace engine {

class SortingLayer : public RuntimeService {
public:
    struct Layer {
        std::string name;
        int id = 0;
    };

    explicit SortingLayer(Runtime& rt);
    static SortingLayer& Get();

    // The place of the layer in drawing order (0 is drawn first); an unknown name or id answers Default's.
    static int GetLayerValueFromName(std::string_view name);
    static int GetLayerValueFromID(int id);
    static int NameToID(std::string_view name);
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // The layers' names in drawing order.
    static const std::vector<std::string>& layers();
    // Replaces the list with plain names (tools and tests; the game's list is its resource).
    static void SetLayers(std::vector<std::string> names);

private:
    void Assign(std::vector<Layer> layers);
    int IndexOfName(std::string_view name) const;
    int IndexOfId(int id) const;
    int ByName(std::string_view name);
    int ById(int id);

    std::vector<Layer> layers_;
    std::vector<std::string> names_;
    std::set<std::string, std::less<>> warnedNames_;
    std::set<int> warnedIds_;
};

// The data asset form of the list.
class SortingLayerSettings : public Asset {
public:
    std::vector<SortingLayer::Layer> layers;
};

}  // namespace engine
