/*
 * Scrolls by measuring the content and the viewport in the viewport's space, working out an offset
 * there and adding it to the content's anchored position. Drags and wheel notches move the content
 * freely first, then clamp and report; a set clamps its value beforehand. LateUpdate pulls back
 * content left out of range and reports changes made elsewhere. The last reported position is
 * shared by all these paths, so a change already announced is not raised again by LateUpdate.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Offsets below this (canvas units) are float noise, not a content out of range.
constexpr float kSlack = 1e-4f;
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Takes the box around the content's four corners, so scaled or rotated content is measured by its
// bounds. The first corner seeds the limits, which lets callers measure again into the same array.
bool ScrollRect::Measure(Extent out[2]) const {
    RectTransform* c = content.get();
    RectTransform* view = viewRect();
    if (!c || !view) return false;
    Rect r = view->rect();
    out[0].viewMin = r.xMin();
    out[0].viewMax = r.xMax();
    out[1].viewMin = r.yMin();
    out[1].viewMax = r.yMax();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    for (int i = 0; i < 4; ++i) {
        Vector3 p = view->InverseTransformPoint(corners[i]);
        const float at[2] = {p.x, p.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (i == 0 || at[axis] < out[axis].contentMin) out[axis].contentMin = at[axis];
            if (i == 0 || at[axis] > out[axis].contentMax) out[axis].contentMax = at[axis];
        }
    }
    return true;
}

float ScrollRect::PositionOf(int axis, const Extent& e) const {
    // The comparison is exact: the slightest change in the geometry drops the value that was set.
    if (kept_[axis].valid && kept_[axis].extent == e) return kept_[axis].value;
    float range = e.range();
    if (range <= 0) return 0;
    // Horizontal from the left edges, vertical from the top edges.
    return axis == 0 ? (e.viewMin - e.contentMin) / range : (e.contentMax - e.viewMax) / range;
}

Vector2 ScrollRect::normalizedPosition() const {
    Extent e[2];
    if (!Measure(e)) return {};
    return {PositionOf(0, e[0]), PositionOf(1, e[1])};
}

float ScrollRect::horizontalNormalizedPosition() const {
    return normalizedPosition().x;
}

float ScrollRect::verticalNormalizedPosition() const {
    return normalizedPosition().y;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetPosition(0, value);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetPosition(1, value);
}

// Each axis reports for itself, so a change of both raises onValueChanged twice, the first time
// with the old vertical position.
void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetPosition(0, value.x);
    SetPosition(1, value.y);
}

void ScrollRect::SetPosition(int axis, float value) {
    Extent e[2];
    if (!Measure(e)) return;
    Vector2 before{PositionOf(0, e[0]), PositionOf(1, e[1])};
    const Extent& x = e[axis];
    float range = x.range();
    // NaN becomes 0 here, before it can reach the content's position.
    value = range > 0 && !std::isnan(value) ? Mathf::Clamp01(value) : 0.0f;
    // With the view at 0 to 100 and the content at -50 to 250, value 0.5 wants the left edge at
    // -100, a shift of -50.
    float shift =
        axis == 0 ? (x.viewMin - value * range) - x.contentMin : (x.viewMax + value * range) - x.contentMax;
    Vector2 offset;
    (axis == 0 ? offset.x : offset.y) = shift;
    MoveContent(offset);
    // The kept extent has to be the one measured after the move, since the getters compare against
    // a fresh measurement.
    Measure(e);
    kept_[axis] = {true, value, e[axis]};
    Report(before, {PositionOf(0, e[0]), PositionOf(1, e[1])});
}

Vector2 ScrollRect::ClampOffset() const {
    Extent e[2];
    if (!Measure(e)) return {};
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        // A disabled axis is not clamped, though SetPosition can still move the content along it.
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const Extent& x = e[axis];
        // Content smaller than the view gets range 0 and is held at the starting edge: 20 to 80 in
        // a view of 0 to 100 moves by -20.
        float range = std::max(x.range(), 0.0f);
        float off = 0;
        if (axis == 0) {
            // The left edge between viewMin - range and viewMin.
            if (x.contentMin > x.viewMin) off = x.viewMin - x.contentMin;
            if (x.contentMin < x.viewMin - range) off = x.viewMin - range - x.contentMin;
        } else {
            // The top edge between viewMax and viewMax + range.
            if (x.contentMax < x.viewMax) off = x.viewMax - x.contentMax;
            if (x.contentMax > x.viewMax + range) off = x.viewMax + range - x.contentMax;
        }
        // Without the slack, rounding could nudge the content every frame, and each nudge would
        // drop the value kept by a set.
        if (std::fabs(off) > kSlack) (axis == 0 ? offset.x : offset.y) = off;
    }
    return offset;
}

void ScrollRect::MoveContent(Vector2 offset) {
    RectTransform* c = content.get();
    RectTransform* view = viewRect();
    if (!c || !view || offset == Vector2{}) return;
    Vector2 d = offset;
    // The offset is in the viewport's space; the content moves in its parent's.
    if (Transform* parent = c->parent(); parent != view) {
        // Mapping two points and subtracting them converts a direction: the translation cancels
        // while rotation and scale still count.
        Vector3 w0 = view->TransformPoint({0, 0, 0});
        Vector3 w1 = view->TransformPoint({offset.x, offset.y, 0});
        Vector3 l0 = parent ? parent->InverseTransformPoint(w0) : w0;
        Vector3 l1 = parent ? parent->InverseTransformPoint(w1) : w1;
        d = {l1.x - l0.x, l1.y - l0.y};
    }
    c->SetAnchoredPosition(c->anchoredPosition() + d);
}

// The caller must take `before` ahead of its own move, or the change would go unnoticed.
void ScrollRect::ClampAndReport(Vector2 before) {
    MoveContent(ClampOffset());
    Report(before, normalizedPosition());
}

void ScrollRect::Report(Vector2 before, Vector2 now) {
    // Stored before the event is raised, so if a listener sets the position, its newer value is
    // not overwritten on return.
    seen_ = true;
    last_ = now;
    if (now != before) onValueChanged.Invoke(now);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (e.button != 0 || !c || !isActiveAndEnabled()) return;
    // From where the pointer went down, so the content keeps under the finger past the threshold.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition,
                                                                  e.pressEventCamera, pointerStart_))
        return;
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!dragging_ || e.button != 0 || !c) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera,
                                                                  local))
        return;
    Vector2 travel = local - pointerStart_;
    if (!horizontal) travel.x = 0;
    if (!vertical) travel.y = 0;
    Vector2 before = normalizedPosition();
    // Each step starts again from where the drag began and applies the whole travel, so clamping
    // does not add up: after overshooting an end by 30, the pointer must come back 30 before the
    // content moves.
    c->SetAnchoredPosition(contentStart_);
    MoveContent(travel);
    ClampAndReport(before);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == 0) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!vertical || !content.get() || !isActiveAndEnabled() || e.scrollDelta.y == 0) return;
    Vector2 before = normalizedPosition();
    // A notch up shows more of the top: the content goes down.
    MoveContent({0, -e.scrollDelta.y * scrollSensitivity});
    ClampAndReport(before);
}

void ScrollRect::LateUpdate() {
    if (!content.get()) return;
    MoveContent(ClampOffset());
    // The first frame only notes where it stands.
    Vector2 now = normalizedPosition();
    Report(seen_ ? last_ : now, now);
}

void ScrollRect::OnDisable() {
    // OnDrag checks only this flag, not whether the component is enabled, so a drag under way has
    // to end here.
    dragging_ = false;
}

}  // namespace engine
