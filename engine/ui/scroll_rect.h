// A scroll view: moves its content inside a viewport by drags and, on a vertical view, by the mouse wheel.
//
// Geometry. `viewport` is the visible window (null: the scroll rect's own rectangle); `content` is the
// rectangle that moves (usually a child of the viewport, under a mask). Both are measured in the
// viewport's space, so a drag moves the content by the pointer's travel in canvas units.
//
// Normalised positions, per axis, with range = content size - viewport size:
//   horizontal  0: the content's left edge on the viewport's left edge, 1: its right edge on the right edge;
//   vertical    0: the content's top edge on the viewport's top edge (where a list starts), 1: its bottom
//               edge on the bottom edge.
// A content no larger than its viewport along an axis (range <= 0) has no travel there: it is held at 0.
// Movement is clamped: the content never leaves [0, 1], with no elasticity and no inertia (a view that
// snaps, such as a pager, does so itself by setting the position each frame).
//
// Read-back. SetHorizontalNormalizedPosition(v) (and the vertical one) clamps v to [0, 1] (to 0 without
// travel), places the content, and horizontalNormalizedPosition() then answers exactly that value, not one
// recomputed from float positions, for as long as the content and the viewport keep the place and size
// they had after the set. Once anything moves or resizes them (a drag, the wheel, a content resize, code),
// the getter answers the position the geometry gives.
//
// Drags. A drag with the left button (button 0) moves the content along the enabled axes by the pointer's
// travel since it went down (from the press position, so the content follows the finger exactly once the
// drag threshold is passed), clamped at both ends. The event system sends a drag that begins on a button
// inside the content to the scroll view (the nearest drag handler above the button): the view scrolls and
// the button gets its pointer up and no click.
//
// Wheel. The event system sends a wheel notch to the first scroll handler under the pointer. A vertical
// view moves by scrollSensitivity canvas units a notch: a notch up (positive) moves the view towards the
// content's top (the normalised position falls), clamped. A view that scrolls only horizontally ignores
// the wheel (a pager moves by drags).
//
// After-update. Each LateUpdate puts a content that a resize or code left out of range back in range
// (a content that shrank to the viewport's size or less goes back to 0).
//
// onValueChanged(normalizedPosition) is raised when the normalised position changes: at once for a set, a
// drag step or a wheel notch, and in the after-update for a change made by anything else (a resize, code).
// Template calls get it as the text "x,y".
//
// Template form (every field; "viewport" may be left out):
//   {"type": "UI.ScrollRect", "fields": {"content": {"ref": "Viewport/Content"}, "viewport": {"ref":
//    "Viewport"}, "horizontal": true, "vertical": false, "scrollSensitivity": 40, "onValueChanged":
//    [{"target": {"ref": "", "component": "HeroPanel"}, "method": "OnScroll"}]}}
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    // Null: the scroll rect's own rectangle.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Canvas units a wheel notch moves a vertical view.
    float scrollSensitivity = 40;
    UIEvent<Vector2> onValueChanged;

    // The viewport in use: `viewport`, else its own rectangle.
    RectTransform* viewRect() const;

    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // (horizontal, vertical).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);

    // A drag is under way.
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    // The content's and the viewport's extent along one axis, in the viewport's space.
    struct Extent {
        float contentMin = 0, contentMax = 0, viewMin = 0, viewMax = 0;
        bool operator==(const Extent&) const = default;
        float range() const { return (contentMax - contentMin) - (viewMax - viewMin); }
    };
    // Both axes; false without a content or a viewport.
    bool Measure(Extent out[2]) const;
    float PositionOf(int axis, const Extent& e) const;
    void SetPosition(int axis, float value);
    // The offset (viewport space) that brings the content back in range along the enabled axes.
    Vector2 ClampOffset() const;
    // Moves the content by an offset in the viewport's space.
    void MoveContent(Vector2 offset);
    // Clamps, then reports the position.
    void ClampAndReport(Vector2 before);
    // Raises onValueChanged when `now` differs from `before`, and keeps `now` as the last position seen.
    void Report(Vector2 before, Vector2 now);

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    // The value last set per axis and the geometry it was set in.
    struct Kept {
        bool valid = false;
        float value = 0;
        Extent extent;
    };
    Kept kept_[2];
    bool seen_ = false;
    Vector2 last_;
};

}  // namespace engine
