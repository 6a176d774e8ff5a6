// Gives the mesh renderer on its object a sorting layer and order set in the template.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class MeshRenderLayer : public engine::Component {
public:
    int _orderInLayer = 0;
    std::string
        _sortingLayer;  // trimmed of surrounding blanks when applied; blank keeps the renderer's layer

protected:
    void Awake() override;
};

}  // namespace game
