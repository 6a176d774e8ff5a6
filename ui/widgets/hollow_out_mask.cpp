/*
 * Keeps a rectangular hole in a cover lined up with a target. Drawing uses the corners RefreshView
 * last stored in the cover's local space, while hit testing asks the target's current rectangle.
 * Update links the two by refreshing when the target changes or disappears.
 */
#include "ui/widgets/hollow_out_mask.h"

#include <algorithm>

namespace game {

using engine::Vector3;

void HollowOutMask::Awake() {
    Graphic::Awake();
    _cacheTrans = rectTransform();
}

void HollowOutMask::SetTarget(engine::RectTransform* target) {
    _target = target;
    RefreshView();
}

void HollowOutMask::RefreshView() {
    if (_canRefresh) _canRefresh = false;
    engine::RectTransform* target = _target.get();
    engine::RectTransform* own = _cacheTrans.get();
    // Covers a refresh that comes before Awake has filled the cache.
    if (!own) own = rectTransform();
    // Recorded before the early return, so once a lost target has closed the hole, Update stops
    // refreshing.
    hadTarget_ = target != nullptr;
    if (!target) {
        SetHole(Vector3::zero(), Vector3::zero());
        return;
    }
    Vector3 corners[4];
    target->GetWorldCorners(corners);
    // The extreme start values give way to the first corner. Taking the minimum and maximum of all
    // four yields an upright box even when the target is rotated or mirrored relative to the
    // cover.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vector3& c : corners) {
        Vector3 p = own->InverseTransformPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    SetHole(lo, hi);
}

void HollowOutMask::SetHole(Vector3 min, Vector3 max) {
    if (min == _targetMin && max == _targetMax) return;
    _targetMin = min;
    _targetMax = max;
}

void HollowOutMask::Update() {
    engine::RectTransform* target = _target.get();
    if (!target) {
        // A target destroyed while set: the cover closes.
        if (hadTarget_) RefreshView();
        return;
    }
    if (!target->hasChanged()) return;
    // Without clearing the mark, the hole would be recomputed every frame.
    target->SetHasChanged(false);
    RefreshView();
}

bool HollowOutMask::IsRaycastLocationValid(engine::Vector2 screenPoint,
                                           const engine::Camera* eventCamera) const {
    engine::RectTransform* target = _target.get();
    if (!target) return true;
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}

void HollowOutMask::OnPopulateMesh(engine::VertexHelper& vh) const {
    if (_targetMin == Vector3::zero() && _targetMax == Vector3::zero()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    engine::Rect r = rectTransform()->rect();
    float w = r.width, h = r.height;
    engine::Vector2 pivot = rectTransform()->pivot();
    float px = pivot.x, py = pivot.y;
    // The pivot is the local origin: a width of 200 with pivot x 0.5 runs from -100 to 100.
    vh.AddVert({-w * px, (1 - py) * h, 0}, color);
    vh.AddVert({(1 - px) * w, (1 - py) * h, 0}, color);
    vh.AddVert({(1 - px) * w, -py * h, 0}, color);
    vh.AddVert({-w * px, -py * h, 0}, color);
    vh.AddVert({_targetMin.x, _targetMax.y, 0}, color);
    vh.AddVert({_targetMax.x, _targetMax.y, 0}, color);
    vh.AddVert({_targetMax.x, _targetMin.y, 0}, color);
    vh.AddVert({_targetMin.x, _targetMin.y, 0}, color);
    // Each pair of triangles forms one side of the frame: top, right, bottom, left. No triangle
    // spans vertices 4 to 7 alone, which leaves the hole open.
    vh.AddTriangle(4, 0, 1);
    vh.AddTriangle(4, 1, 5);
    vh.AddTriangle(5, 1, 2);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(6, 2, 3);
    vh.AddTriangle(6, 3, 7);
    vh.AddTriangle(7, 3, 0);
    vh.AddTriangle(7, 0, 4);
}

}  // namespace game
