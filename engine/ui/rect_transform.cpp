/*
 * Derives each rectangle from its parent's on demand and stores only the resulting local position
 * in the base Transform. Sizes come from a walk up the chain of rect transforms, which ends with a
 * zero parent size at the first parent of another kind. A setter that changes the size, anchors or
 * pivot writes its fields first, then refreshes this position, then the children's, because their
 * anchor points are read from this rectangle. Reading and writing the fields, screen-point tests
 * and object creation build on the same computation.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/kind_of.h"
#include "engine/resources/prefab.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
// Leaves out untouched when the key is missing or malformed, so absent fields keep their current
// values.
bool ReadVec2(const nlohmann::json& in, const char* key, Vector2& out) {
    auto it = in.find(key);
    if (it == in.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}
// The parent's rect transform, if it has one: asked at every level of every rectangle's computation.
const RectTransform* RectParent(const Transform* t) {
    const Transform* p = t->parent();
    return p && IsKindOf<RectTransform>(p) ? static_cast<const RectTransform*>(p) : nullptr;
}
}  // namespace

Vector2 RectTransform::parentSize() const {
    const RectTransform* p = RectParent(this);
    if (!p) return {};
    Rect r = p->rect();
    return {r.width, r.height};
}

// The anchors' share of the parent plus sizeDelta: under a parent 200 wide, anchors 0 to 1 with
// sizeDelta -20 give 180, and with pivot 0.5 x is -90. Without a parent rectangle the size is
// sizeDelta itself.
Rect RectTransform::rect() const {
    Vector2 ps = parentSize();
    Vector2 size = Mul(ps, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point the anchored position counts from, in the parent's local space. With a parent 200
// wide, pivot 0.5 (left edge at -100) and both anchors at 0.25, it is -100 + 50 = -50.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = RectParent(this);
    if (!p) return {};
    Rect pr = p->rect();
    Vector2 ps{pr.width, pr.height};
    return Vector2{pr.x, pr.y} + Mul(ps, LerpV(anchorMin_, anchorMax_, pivot_));
}

// Calls the base setter because the override would derive the anchored position back from the
// result, adding rounding to the value that was set.
void RectTransform::Refresh() {
    Vector2 ref = AnchorReference();
    Transform::SetLocalPosition(
        {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition().z});
}

void RectTransform::RefreshChildren() {
    for (int i = 0; i < childCount(); ++i) {
        // A child of another kind ends the descent: rectangles below it see a zero parent size, so
        // nothing here affects them.
        if (auto* c = dynamic_cast<RectTransform*>(GetChild(i))) {
            c->Refresh();
            c->RefreshChildren();
        }
    }
}

// The reverse of Refresh: a position set directly is turned into an anchored position, so a later
// Refresh reproduces it.
void RectTransform::SetLocalPosition(Vector3 p) {
    Transform::SetLocalPosition(p);
    Vector2 ref = AnchorReference();
    anchoredPosition_ = {p.x - ref.x, p.y - ref.y};
}

void RectTransform::OnParentChanged() {
    // The anchored position is kept (with world position kept, it was just derived for the new parent).
    Refresh();
    // A stretched rectangle takes a new size from its new parent, which moves its children's
    // anchor points.
    RefreshChildren();
}

// The lower-left corner's distance from the anchorMin point; offsetMax is the upper-right corner's
// from anchorMax. Anchored position 10, sizeDelta 100 and pivot 0.5 give -40 and 60.
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Mul(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Mul(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::Keep(Vector2& field, Vector2 value) {
    // The rectangle (and with it the children's) follows these fields: the subtree's kept values go stale.
    if (detail::SameBits(field, value)) return;
    field = value;
    MarkWorldStale();
}

// sizeDelta and the anchored position stay as they are, so new anchors can both move and resize
// the rectangle.
void RectTransform::SetAnchorMin(Vector2 v) {
    Keep(anchorMin_, v);
    Refresh();
    RefreshChildren();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Keep(anchorMax_, v);
    Refresh();
    RefreshChildren();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Keep(anchorMin_, min);
    Keep(anchorMax_, max);
    Refresh();
    RefreshChildren();
}
// The children need no refresh: their positions are relative to this rectangle, whose size and
// pivot are unchanged.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Refresh();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    anchoredPosition_ = {v.x, v.y};
    Vector2 ref = AnchorReference();
    // Written here because Refresh would keep the old z.
    Transform::SetLocalPosition({ref.x + v.x, ref.y + v.y, v.z});
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Keep(sizeDelta_, v);
    Refresh();
    RefreshChildren();
}
// The anchored position is kept, so the rectangle shifts around it: at width 100, going from pivot
// 0.5 to 0 moves it 50 to the right.
void RectTransform::SetPivot(Vector2 v) {
    Keep(pivot_, v);
    Refresh();
    RefreshChildren();
}
// Moves the lower-left corner and keeps offsetMax. From anchored position 0, sizeDelta 100 and
// pivot 0.5 (offsets -50 and 50), setting -30 gives sizeDelta 80 and anchored position 10, so the
// offsets are -30 and 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    Keep(sizeDelta_, sizeDelta_ - offset);
    anchoredPosition_ += Mul(offset, Vector2::one() - pivot_);
    Refresh();
    RefreshChildren();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    Keep(sizeDelta_, sizeDelta_ + offset);
    anchoredPosition_ += Mul(offset, pivot_);
    Refresh();
    RefreshChildren();
}
void RectTransform::Stretch() {
    Keep(anchorMin_, {0, 0});
    Keep(anchorMax_, {1, 1});
    Keep(sizeDelta_, {0, 0});
    anchoredPosition_ = {0, 0};
    Refresh();
    RefreshChildren();
}
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 ps = parentSize();
    // The part of the size that comes from the anchors; sizeDelta supplies the rest. With a span
    // of 200, a wanted size of 150 needs sizeDelta -50.
    float span = i == 0 ? ps.x * (anchorMax_.x - anchorMin_.x) : ps.y * (anchorMax_.y - anchorMin_.y);
    Vector2 next = sizeDelta_;
    if (i == 0) {
        next.x = size - span;
    } else {
        next.y = size - span;
    }
    Keep(sizeDelta_, next);
    Refresh();
    RefreshChildren();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint(corners[i]);
}

void RectTransform::WriteFields(nlohmann::json& out) const {
    Transform::WriteFields(out);
    out["anchorMin"] = {anchorMin_.x, anchorMin_.y};
    out["anchorMax"] = {anchorMax_.x, anchorMax_.y};
    out["anchoredPosition"] = {anchoredPosition_.x, anchoredPosition_.y};
    out["sizeDelta"] = {sizeDelta_.x, sizeDelta_.y};
    out["pivot"] = {pivot_.x, pivot_.y};
}

void RectTransform::ReadFields(const nlohmann::json& in) {
    Transform::ReadFields(in);
    if (!in.is_object()) return;
    ReadVec2(in, "anchorMin", anchorMin_);
    ReadVec2(in, "anchorMax", anchorMax_);
    ReadVec2(in, "sizeDelta", sizeDelta_);
    ReadVec2(in, "pivot", pivot_);
    // The fields above were written directly, not through Keep, so the subtree is marked once
    // here.
    MarkWorldStale();
    bool anchored = ReadVec2(in, "anchoredPosition", anchoredPosition_);
    // An anchored position wins over a plain position. With only a position, the anchored position
    // is derived from what the base class read.
    if (anchored || !in.contains("position")) {
        Refresh();
    } else {
        SetLocalPosition(localPosition());
    }
    // Offsets come last because they are turned into sizeDelta and anchored position using the
    // values read above.
    Vector2 v;
    if (ReadVec2(in, "offsetMin", v)) SetOffsetMin(v);
    if (ReadVec2(in, "offsetMax", v)) SetOffsetMax(v);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector2& local) {
    if (!rect) return false;
    Vector3 origin{screen.x, screen.y, 0};
    Vector3 dir = Vector3::forward();
    if (cam) {
        origin = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        dir = cam->transform()->forward();
    }
    Vector3 normal = rect->rotation() * Vector3::forward();
    float across = Vector3::Dot(dir, normal);
    if (std::fabs(across) < 1e-6f) return false;
    // Distance along the line to the plane; it may be negative, so a plane behind the starting
    // point is met too. The check above keeps this from dividing by nearly zero.
    float t = Vector3::Dot(rect->position() - origin, normal) / across;
    Vector3 at = rect->InverseTransformPoint(origin + dir * t);
    local = {at.x, at.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                        const Camera* cam) {
    Vector2 p;
    // Also turns away a null rect before it is used below. The comparison is in local space, so it
    // holds for rotated and scaled rectangles.
    if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, p)) return false;
    Rect r = rect->rect();
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    // The object already has its parent when its transform is replaced, so this call works out the
    // position from the default anchors.
    go->ReplaceTransform<RectTransform>()->OnParentChanged();
    return go;
}

namespace {
// The comma expression registers the kind during static initialisation; the constant exists only
// to run it.
const bool kRectKind =
    (RegisterTransformKind("RectTransform", [](GameObject* go) { go->ReplaceTransform<RectTransform>(); }),
     true);
}  // namespace

}  // namespace engine
