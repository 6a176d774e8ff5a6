// Sorting layers: the named layers world renderers draw in, back to front.
//
// The list comes from the resource "Settings/SortingLayers" ({"layers": ["Background", "Default", ...]})
// when there is one, else it is just "Default"; "Default" is put first when the list leaves it out. Within a
// layer, higher sorting orders draw in front. A renderer naming a layer that is not in the list draws on
// "Default".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class SortingLayer : public RuntimeService {
public:
    explicit SortingLayer(Runtime& rt);
    static SortingLayer& Get();

    // The place of the layer in drawing order (0 is drawn first); an unknown name answers Default's.
    static int GetLayerValueFromName(std::string_view name);
    // The layers in drawing order.
    static const std::vector<std::string>& layers();
    // Replaces the list (tools and tests; the game's list is its resource).
    static void SetLayers(std::vector<std::string> names);

private:
    void Assign(std::vector<std::string> names);
    std::vector<std::string> names_;
};

}  // namespace engine
