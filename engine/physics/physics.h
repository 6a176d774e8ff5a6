// Collision queries and 2D trigger contacts, headless and deterministic.
//
// 3D: box colliders as axis-aligned world bounds (a rotated box takes the bounds of its corners), queried by
// box overlap and by ray, each filtered by a layer mask (bit n: objects on layer n). Results come in the
// order the colliders were enabled; the NonAlloc forms fill a caller's buffer and drop what does not fit.
// 2D: box and polygon colliders in the x-y plane; OverlapPoint queries; each frame's physics step compares
// the overlapping pairs in which at least one collider is a trigger with the previous frame's and sends
// OnTriggerEnter2D / OnTriggerExit2D to the components of both objects that implement TriggerListener2D.
// Only enabled colliders on active objects take part; disabling one ends its contacts at the next step.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Collider : public Component {
public:
    bool isTrigger = false;
    // World-space axis-aligned bounds.
    virtual Bounds bounds() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    Vector3 center;            // local
    Vector3 size = {1, 1, 1};  // local
    // Kept from one query to the next until the transform (or one above it), `center` or `size` changes.
    Bounds bounds() const override { return KeptBounds(gameObject()); }
    // The same, through the collider's object.
    const Bounds& KeptBounds(const GameObject* owner) const {
        if (owner->transformStamp() != keptStamp_ || !SameVector(center, keptCenter_) ||
            !SameVector(size, keptSize_))
            Keep(owner->transform());
        return kept_;
    }
    // Whether the kept bounds meet the box from `lo` to `hi` (touching counts).
    bool KeptOverlaps(const GameObject* owner, Vector3 lo, Vector3 hi) const {
        KeptBounds(owner);
        return keptMin_.x <= hi.x && lo.x <= keptMax_.x && keptMin_.y <= hi.y && lo.y <= keptMax_.y &&
               keptMin_.z <= hi.z && lo.z <= keptMax_.z;
    }

private:
    void Keep(const Transform* t) const;
    // detail::SameBits for this hot check, member by member without a copy.
    static bool SameVector(const Vector3& a, const Vector3& b) {
        return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
               std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
               std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
    }

    // What the kept bounds were computed from, beside `center` and `size`.
    mutable uint64_t keptStamp_ = 0;
    mutable Vector3 keptCenter_, keptSize_;
    mutable Bounds kept_;
    mutable Vector3 keptMin_, keptMax_;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

struct Physics {
    static constexpr int AllLayers = -1;

    // Colliders whose bounds overlap the axis-aligned box; returns how many were written to `results`.
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  int layerMask = AllLayers);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, int layerMask = AllLayers);
    // The nearest collider along the ray within maxDistance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = AllLayers);
    // Every hit along the ray, nearest first, as many as fit.
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance = std::numeric_limits<float>::infinity(),
                               int layerMask = AllLayers);
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vector2 offset;  // local
    // The shape as a polygon in world space (x, y).
    virtual void WorldPolygon(std::vector<Vector2>& out) const = 0;
    bool OverlapPoint(Vector2 point) const;
    // World-space bounding rectangle.
    Rect bounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size = {1, 1};
    void WorldPolygon(std::vector<Vector2>& out) const override;
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vector2> points;  // local, in order around the shape
    void WorldPolygon(std::vector<Vector2>& out) const override;
};

// Implemented by components that want the trigger contacts of the colliders on their object.
class TriggerListener2D {
public:
    virtual ~TriggerListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

struct Physics2D {
    // The first enabled collider (in enable order) whose shape holds the point.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = Physics::AllLayers);
    // Whether two shapes overlap (touching counts); polygons need not be convex.
    static bool Overlap(const Collider2D& a, const Collider2D& b);
};

// Polygon helpers, also for game code that samples shapes.
namespace geometry {
bool PointInPolygon(Vector2 p, std::span<const Vector2> polygon);
bool PolygonsOverlap(std::span<const Vector2> a, std::span<const Vector2> b);
}  // namespace geometry

}  // namespace engine
