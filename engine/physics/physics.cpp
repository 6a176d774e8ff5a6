/*
 * Answers box, ray and point queries against the colliders listed in PhysicsWorld, and holds the
 * polygon tests that the trigger step shares. Enabling a collider puts it on the world's list and
 * disabling takes it off; the mask-filtered queries walk that list and check the layer before any
 * shape. The 3D side works on world axis-aligned boxes, which a BoxCollider keeps and rebuilds
 * when its transform stamp, center or size changes. The 2D side has a collider write its world
 * polygon and hands that to the geometry helpers.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// The range check comes first because shifting by a negative count or by 32 and more is undefined.
// Mask 5 (bits 0 and 2) accepts layer 2, since 5 >> 2 is 1, and rejects layer 1, since 5 >> 1 is 2
// with a clear low bit.
bool InMask(const GameObject* go, int layerMask) {
    int layer = go->layer();
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are collinear. For (0,0), (1,0), (0,1) it is 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// This is just a range test, so it means "on the segment" only for a point already known to be
// collinear; callers check for a zero Cross first.
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments, touching included.
bool SegmentsIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // A proper crossing needs the ends of both segments strictly on opposite sides of the other. A
    // zero, meaning an end on the other's line, falls through to the range tests below, which also
    // settle collinear segments.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) ||
           (d3 == 0 && OnSegment(c, a, b)) || (d4 == 0 && OnSegment(d, a, b));
}

Rect RectOf(std::span<const Vector2> poly) {
    if (poly.empty()) return {};
    float x0 = poly[0].x, x1 = poly[0].x, y0 = poly[0].y, y1 = poly[0].y;
    for (Vector2 p : poly) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectsTouch(const Rect& a, const Rect& b) {
    return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax();
}

// A collider's bounds through its entry (the kept ones of a box, read without a virtual call).
inline Bounds WorldBounds(const ColliderEntry& e) {
    return e.box ? e.box->KeptBounds(e.owner) : e.collider->bounds();
}

// Entry distance of a ray into a box, or a negative value when it misses or starts inside.
float RayEntry(Vector3 o, Vector3 d, const Bounds& b, Vector3& normal) {
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const Vector3 lo = b.min(), hi = b.max();
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    // Slab method: an axis gives the interval of t in which the ray is between two faces, tmin
    // keeps the latest entry and tmax the earliest exit. From (-5,0,0) along +x into a box from -1
    // to 1, x gives 4 to 6 and the parallel axes add no limit, so the result is 4 with normal
    // (-1,0,0).
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would be meaningless, and the ray is either
        // between them along its whole length or misses the box.
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < los[i] || os[i] > his[i]) return -1;
            continue;
        }
        float t1 = (los[i] - os[i]) / ds[i], t2 = (his[i] - os[i]) / ds[i];
        float s = -1;
        // Moving in the negative direction, the ray enters through the high face, so the normal
        // points the positive way.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // Strict comparison: when the ray meets an edge or corner, the earlier axis keeps the
        // normal.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
    }
    // A negative tmin means the box is behind the origin or around it. An origin exactly on the
    // entry face gives 0 and counts as a hit.
    if (axis < 0 || tmin > tmax || tmin < 0) return -1;
    normal = Vector3::zero();
    (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = sign;
    return tmin;
}

}  // namespace

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Remove(this);
}

// Rebuilds the kept bounds and records the inputs they came from, which KeptBounds compares on the
// next query.
void BoxCollider::Keep(const Transform* t) const {
    // The stamp read here, after the transform's kept values are brought up to date, marks them.
    const uint64_t stamp = t->worldStamp();
    const Quaternion r = t->rotation();
    const Vector3 s = t->lossyScale();
    // Absolute values keep the half sizes positive under a mirrored scale or a negative size.
    const Vector3 h{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
    const Vector3 ax = r * Vector3::right(), ay = r * Vector3::up(), az = r * Vector3::forward();
    kept_.center = t->TransformPoint(center);
    // A world extent is the sum of the half sizes projected on that axis. Half sizes of 1 turned
    // 45 degrees about z give about 1.414 in x and y, and 1 in z.
    kept_.extents = {std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
                     std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
                     std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z};
    keptMin_ = kept_.min();
    keptMax_ = kept_.max();
    keptStamp_ = stamp;
    keptCenter_ = center;
    keptSize_ = size;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                int layerMask) {
    const Bounds query{center,
                       {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)}};
    const Vector3 lo = query.min(), hi = query.max();
    size_t n = 0;
    for (const ColliderEntry& e : PhysicsWorld::Get().colliders()) {
        // Tested before the write, so a full or empty buffer ends the walk without an index past
        // its end.
        if (n == results.size()) break;
        if (!InMask(e.owner, layerMask)) continue;
        if (e.box ? e.box->KeptOverlaps(e.owner, lo, hi) : e.collider->bounds().Intersects(query))
            results[n++] = e.collider;
    }
    return static_cast<int>(n);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, int layerMask) {
    // Sized for the whole list so that no match is dropped, then cut to the number written.
    std::vector<Collider*> out(PhysicsWorld::Get().colliders().size());
    out.resize(static_cast<size_t>(OverlapBoxNonAlloc(center, halfExtents, out, layerMask)));
    return out;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask) {
    // Unit length makes t a world distance, which can be compared with maxDistance.
    const Vector3 d = direction.normalized();
    if (d == Vector3::zero() || results.empty()) return 0;
    // Hits are gathered before any are cut: the list is in enable order, so filling the caller's
    // buffer directly could leave out a nearer one.
    std::vector<RaycastHit> hits;
    for (const ColliderEntry& e : PhysicsWorld::Get().colliders()) {
        if (!InMask(e.owner, layerMask)) continue;
        Collider* c = e.collider;
        RaycastHit h;
        float t = RayEntry(origin, d, WorldBounds(e), h.normal);
        if (t < 0 || t > maxDistance) continue;
        h.collider = c;
        h.distance = t;
        h.point = origin + d * t;
        hits.push_back(h);
    }
    // Stable, so hits at equal distance stay in enable order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

// One slot is enough because the hits are sorted before they are cut to fit. On a miss, hit is
// left as it was.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    RaycastHit one[1];
    if (RaycastNonAlloc(origin, direction, one, maxDistance, layerMask) == 0) return false;
    hit = one[0];
    return true;
}

// ---- 2D --------------------------------------------------------------------------------------------

void Collider2D::OnEnable() {
    PhysicsWorld::Get().Add(this);
}
void Collider2D::OnDisable() {
    PhysicsWorld::Get().Remove(this);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    std::vector<Vector2> poly;
    WorldPolygon(poly);
    return geometry::PointInPolygon(point, poly);
}

Rect Collider2D::bounds() const {
    std::vector<Vector2> poly;
    WorldPolygon(poly);
    return RectOf(poly);
}

// The offset is added in local space, so it turns and scales with the object.
void BoxCollider2D::WorldPolygon(std::vector<Vector2>& out) const {
    const Vector2 h = size * 0.5f;
    const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    out.clear();
    for (Vector2 c : corners)
        out.push_back(static_cast<Vector2>(transform()->TransformPoint(Vector3(c + offset))));
}

void PolygonCollider2D::WorldPolygon(std::vector<Vector2>& out) const {
    out.clear();
    for (Vector2 p : points)
        out.push_back(static_cast<Vector2>(transform()->TransformPoint(Vector3(p + offset))));
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    for (Collider2D* c : PhysicsWorld::Get().colliders2D()) {
        if (InMask(c->gameObject(), layerMask) && c->OverlapPoint(point)) return c;
    }
    return nullptr;
}

// Looks at the shapes alone; layers, trigger flags and enabled state play no part.
bool Physics2D::Overlap(const Collider2D& a, const Collider2D& b) {
    std::vector<Vector2> pa, pb;
    a.WorldPolygon(pa);
    b.WorldPolygon(pb);
    return geometry::PolygonsOverlap(pa, pb);
}

namespace geometry {

bool PointInPolygon(Vector2 p, std::span<const Vector2> polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    // j trails i by one and starts at the last vertex, which brings in the closing edge.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 a = polygon[i], b = polygon[j];
        // Edges are settled first, because the crossing count alone would put some boundary points
        // inside and others outside.
        if (Cross(a, b, p) == 0 && OnSegment(p, a, b)) return true;  // on an edge
        // Counts edges crossed by a ray going right; an odd count is inside. The two > tests count
        // a shared vertex consistently and rule out a.y == b.y, so the division is by a nonzero
        // value. In a square from 0 to 2, point (1,1) crosses the right edge alone and is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool PolygonsOverlap(std::span<const Vector2> a, std::span<const Vector2> b) {
    if (a.size() < 3 || b.size() < 3) return false;
    // A cheap rejection before comparing a.size() * b.size() edge pairs.
    if (!RectsTouch(RectOf(a), RectOf(b))) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        Vector2 a0 = a[i], a1 = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            if (SegmentsIntersect(a0, a1, b[j], b[(j + 1) % b.size()])) return true;
        }
    }
    // No edges cross: one lies wholly inside the other, or they are apart.
    return PointInPolygon(a[0], b) || PointInPolygon(b[0], a);
}

}  // namespace geometry

}  // namespace engine

// Registers the concrete colliders; their abstract bases cannot be instantiated. The names are
// separate strings, so renaming a C++ member does not rename the registered field.
ENGINE_REGISTRATION(EnginePhysics) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<engine::BoxCollider>("BoxCollider")
        .Field("isTrigger", &engine::BoxCollider::isTrigger)
        .Field("center", &engine::BoxCollider::center)
        .Field("size", &engine::BoxCollider::size);
    r.Component<engine::BoxCollider2D>("BoxCollider2D")
        .Field("isTrigger", &engine::BoxCollider2D::isTrigger)
        .Field("offset", &engine::BoxCollider2D::offset)
        .Field("size", &engine::BoxCollider2D::size);
    r.Component<engine::PolygonCollider2D>("PolygonCollider2D")
        .Field("isTrigger", &engine::PolygonCollider2D::isTrigger)
        .Field("offset", &engine::PolygonCollider2D::offset)
        .Field("points", &engine::PolygonCollider2D::points);
}
