// What the world draws: plain data components that a drawing backend reads (the window draws sprites as
// coloured shapes and lines as strips); headless, nothing draws them. A renderer is on while its component
// is enabled.
//
// Colour: the renderer's own colour times its material's colour (engine/render/material.h), plus the colour
// "_Emission" of its property block when it has one. The property block is a copy taken by
// SetPropertyBlock (null removes it).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
public:
    // Sorting layers are named ("Default" unless set; the list is engine/render/sorting_layer.h). Within a
    // layer, higher orders draw in front.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // A material resource ({"res": "Material/produceLineGray"} in templates); none: no tint.
    Handle<Material> material;

    // The id of the sorting layer; setting an id the list lacks sets Default (with one warning).
    int sortingLayerID() const;
    void SetSortingLayerID(int id);

    void SetPropertyBlock(const MaterialPropertyBlock* block);
    // Copies the renderer's block into `out` (cleared when there is none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return block_.has_value(); }
    const MaterialPropertyBlock* propertyBlock() const { return block_ ? &*block_ : nullptr; }

    // The colour a drawing backend paints a shape of colour `base` in.
    Color TintOf(Color base) const;

    // World-space axis-aligned bounds of what it draws (a point at its position when it draws no area).
    virtual Bounds bounds() const;
    // Shown by some camera: false for a disabled renderer or an inactive object; else its bounds meet (or
    // touch) the view rectangle of a camera of the last camera step whose mask holds the object's layer;
    // false before any camera step. Worked out when asked.
    bool isVisible() const;

private:
    std::optional<MaterialPropertyBlock> block_;
};

class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // resource path of the picture; the window shows the name when it has none
    Color color = Color::white();
    Vector2 size = {1, 1};  // world units
    bool flipX = false;
    bool flipY = false;

    // The rectangle of `size` around its position, scaled and turned with its object.
    Bounds bounds() const override;
};

class MeshRenderer : public Renderer {};

class LineRenderer : public Renderer {
public:
    // Positions in world space, or in the object's local space when off.
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with zero positions or drops the last ones.
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    // Replaces every position (the count becomes the span's size).
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& positions() const { return positions_; }
    // Where a position is drawn in world space.
    Vector3 WorldPosition(int index) const;
    // Its positions in world space, widened by half the larger width.
    Bounds bounds() const override;

private:
    std::vector<Vector3> positions_;
};

// The enabled sprite renderers of active objects in drawing order, back to front: by sorting layer, then by
// sorting order within it; ties keep the order the renderers were made in.
std::vector<SpriteRenderer*> CollectWorldSprites();

}  // namespace engine
