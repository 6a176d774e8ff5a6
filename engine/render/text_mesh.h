// 3D texts: a text drawn in the world (floating numbers and labels), plain data like the other renderers.
//
// The text stands at its object's world position, placed by `anchor` around that point, with letters
// fontSize x characterSize world units tall (times the object's scale). The window draws it through the main
// camera in the CJK font, after the world's sprites and lines; headless, nothing draws it. Its colour tweens
// with tween::To<Color>(mesh, TweenKind::Color, ...).
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/text_anchor.h"
#include "engine/render/renderer.h"

namespace engine {

class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 14;
    // World units per font pixel.
    float characterSize = 1;
    TextAnchor anchor = TextAnchor::UpperLeft;

    // The letters' height in world units (before the object's scale).
    float worldHeight() const { return static_cast<float>(fontSize) * characterSize; }
};

}  // namespace engine
