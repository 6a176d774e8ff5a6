// Shaders as data: nothing draws them (the window tints by a material's colour only), but materials are made
// from them and fading code reads and writes their properties.
//
// The resource "Shaders/<name>.shader.json": {"renderQueue": 3000, "properties": {"_Cutout": 0.5},
// "keywords": {"_ALPHATEST_ON": false}}: the render queue its materials start with (2000 when absent),
// float properties with their defaults, and the keywords it offers, each on or off in a new material.
// Shader::Find(name) answers the shader of that name, null when there is none (no error: callers say what
// they missed); a file that cannot be read gives none and an error naming it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/resources/resources.h"

namespace engine {

class Shader : public Asset {
public:
    int renderQueue = 2000;
    std::map<std::string, float, std::less<>> properties;
    std::map<std::string, bool, std::less<>> keywords;

    static Shader* Find(std::string_view name);
};

}  // namespace engine
