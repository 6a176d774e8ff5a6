// Rect transforms: a rectangle placed by anchors in its parent's rectangle.
//
// The local position always follows from the anchors, the pivot, the anchored position and the parent's
// rectangle, so world positions and corners are right at any moment (no layout pass is needed before game
// code reads them). Changing a rectangle's size moves its children with it. A change of the anchors, the
// size or the pivot marks the subtree's kept world values stale (see Transform), as its position does.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/game_object.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    explicit RectTransform(GameObject* owner) : Transform(owner) {}

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector3 anchoredPosition3D() const {
        return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z};
    }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    void SetSizeDelta(Vector2 v);
    void SetPivot(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Full stretch over the parent with zero offsets.
    void Stretch();
    // Sets the size along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local space (its origin is the pivot).
    Rect rect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    // The size of the parent's rectangle (zero under a plain transform).
    Vector2 parentSize() const;

    void SetLocalPosition(Vector3 p) override;
    const char* KindName() const override { return "RectTransform"; }
    void WriteFields(nlohmann::json& out) const override;
    void ReadFields(const nlohmann::json& in) override;
    void OnParentChanged() override;

private:
    Vector2 AnchorReference() const;
    void Keep(Vector2& field, Vector2 value);
    void Refresh();          // local position from the anchored position
    void RefreshChildren();  // after a size change

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
};

// Screen points against rectangles, through a camera (null: screen pixels are world units, as under an
// overlay canvas).
struct RectTransformUtility {
    // Where the view line through the screen point meets the rectangle's plane, in the rectangle's local
    // space; false when the line runs along the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                   const Camera* cam, Vector2& local);
    // The point lies on the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam);
};

// A new scene object with a rect transform.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
