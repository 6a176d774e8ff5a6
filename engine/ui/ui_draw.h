// What the canvases draw, in drawing order: the list the window paints and tests read.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;
class Canvas;

struct UIDrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  // the graphic's own canvas
    Rect screenRect;                 // screen pixels, origin bottom-left
    Rect clip;                       // where masks above let it show (screen pixels)
    bool clipped = false;
    bool visible = true;  // false for a mask graphic that is not shown
    float alpha = 1;      // of the canvas groups above
    bool blocksRaycasts = true;
    bool interactable = true;
    bool hasRaycaster = false;
    int sortingOrder = 0;
};

// Every active graphic of every active canvas: canvases by sorting order (ties in scene order), within a
// canvas in hierarchy order (later siblings above earlier ones).
std::vector<UIDrawItem> CollectUIDrawItems();

// One thing to paint.
struct UIDrawCommand {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    Rect rect;  // screen pixels, origin bottom-left
    Rect clip;
    bool clipped = false;
    Color color;
    std::string sprite;      // a sprite's name ("" without one)
    std::string spriteFile;  // its picture, when it has one
    float fillAmount = 1;
    int fillMethod = 0;  // Image::FillMethod
    bool filled = false;
    std::string text;
    int fontSize = 14;
    int alignment = 0;  // TextAnchor
    std::string objectPath;
};

std::vector<UIDrawCommand> CollectUIDrawCommands();

}  // namespace engine
