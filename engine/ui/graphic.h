// Drawable widgets: images and texts, and the masks that clip them.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/text_anchor.h"
#include "engine/core/texture.h"
#include "engine/render/material.h"
#include "engine/resources/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Canvas;
class Camera;

// A picture by path ("UI/Icon/gold" is assets/UI/Icon/gold.png); only its name and pixel size are read,
// the window draws the file.
class Sprite : public Asset {
public:
    int width = 0;
    int height = 0;
    std::string file;  // the picture's file, empty when the sprite has none
};

// Base of everything drawn on a canvas.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Catches pointer hits.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) its object.
    Canvas* canvas() const;
    // The selectable's state tint, multiplied into the colour when drawn.
    Color tint = Color::white();
    Color drawnColor() const;
    // The point lies on the graphic (its rectangle, in screen pixels through the canvas's camera).
    virtual bool Raycast(Vector2 screen) const;
    // A name the window writes over the graphic's rectangle ("" for none); widgets without a picture of
    // their own (skeletons) show what they play.
    virtual std::string DrawCaption() const { return {}; }

    // The graphic's mesh, made afresh by OnPopulateMesh (the builder is cleared first).
    void PopulateMesh(VertexHelper& vh) const;
    // Whether the drawing list paints the mesh: true for graphics that override OnPopulateMesh (images,
    // texts and the rest keep their own drawing commands).
    virtual bool drawsMesh() const { return false; }

protected:
    void Awake() override;
    // Fills the mesh in the rectangle's local space. By default the rectangle in `color`: vertices
    // bottom-left, top-left, top-right, bottom-right, triangles (0, 1, 2) and (2, 3, 0).
    virtual void OnPopulateMesh(VertexHelper& vh) const;
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Handle<Sprite> sprite;
    // The material it is drawn with ({"res": "Material/Gray"}, the <path>.mat.json of engine/render); null:
    // the default. The window draws an image whose material is grayscale in the luma of its colour and
    // picture; a material's other entries are not applied to images.
    Handle<Material> material;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float v) { fillAmount = Mathf::Clamp01(v); }
    // The sprite's pixel size (its rectangle when it has no sprite).
    void SetNativeSize();
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;  // empty: the default font
    float lineSpacing = 1;
    bool bestFit = false;

    Text() { raycastTarget = false; }
};

// Shows a texture (a camera's render texture, for a model preview) in its rectangle: the part `uvRect`
// (normalized, default the whole) stretched over it, times its colour.
class RawImage : public Graphic {
public:
    Handle<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
};

// Draws nothing (its mesh is empty) but catches pointer hits.
class EmptyGraphic : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper& vh) const override { vh.Clear(); }
};

// Clips its children to its rectangle (drawing and pointer hits); the mask's own graphic is drawn when
// showMaskGraphic is set.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};
class RectMask2D : public Component {};

// Components that accept or refuse a pointer hit on their object (hole masks and such).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

// Screen-pixel bounds of a rect transform under a canvas.
Rect ScreenRectOf(const RectTransform* rt, const Canvas* canvas);
// The same through the canvas's event camera, already known (null: screen pixels are world units).
Rect ScreenRectThrough(const RectTransform* rt, const Camera* camera);

}  // namespace engine
