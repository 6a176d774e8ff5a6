/*
 * Converts points between world, viewport and screen for orthographic cameras, selects cameras by
 * tag, depth or layer, and records what each one shows. Enabling and disabling keep up a
 * per-runtime list that allCameras, ForLayer and RunCameraStep read, while main walks the
 * components instead. Conversions combine the kept view matrix or its inverse with the viewport
 * rectangle. RunCameraStep replaces the view records, which lastViews hands out until the next
 * step.
 */
#include "engine/core/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/kind_of.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

Event<Camera*> Camera::onPreCull;

namespace {
// The records of the last camera step, per runtime; renderers ask for them many times a frame, so the
// live runtime's are reached without a service look-up.
class CameraViews : public RuntimeService {
public:
    explicit CameraViews(Runtime&) { live = this; }
    ~CameraViews() override {
        // Clears the pointer only if it is still this object's, so destroying an older runtime's
        // service does not cut off a newer one.
        if (live == this) live = nullptr;
    }
    std::vector<Camera::View> views;
    // The step's cameras by depth, kept so a step allocates nothing once the lists have grown.
    std::vector<Camera*> order;
    uint64_t frame = 0;
    static inline CameraViews* live = nullptr;
};

// The enabled cameras, in the order they were enabled; the interface asks for cameras often, so the live
// runtime's list is reached without a service look-up.
class CameraList : public RuntimeService {
public:
    explicit CameraList(Runtime&) { live = this; }
    ~CameraList() override {
        if (live == this) live = nullptr;
    }
    std::vector<Camera*> cameras;
    static inline CameraList* live = nullptr;
};

// Instance IDs break depth ties, so the unstable std::sort still gives one fixed order: depth 0
// with ID 9, depth 0 with ID 5 and depth -1 with ID 12 sort as 12, 5, 9.
bool DrawsBefore(const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->GetInstanceID() < b->GetInstanceID();
}
}  // namespace

void Camera::OnEnable() {
    // Asks for the service because the live pointer is null until a list has been constructed.
    auto& list = Runtime::Current().Service<CameraList>().cameras;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    // Uses the live pointer, so a camera disabled after the list is gone does nothing instead of
    // asking for the service again.
    if (CameraList* l = CameraList::live) std::erase(l->cameras, this);
}

Camera* Camera::main() {
    // Every active component in creation order, as FindObjectsOfType<Camera> walks them, with the class
    // test known per class: the plain search cast each of some thousands of components.
    for (Component* c : FindObjectsOfType<Component>()) {
        if (!IsKindOf<Camera>(c)) continue;
        auto* camera = dynamic_cast<Camera*>(c);
        // Depth plays no part: of several tagged cameras, the first one met in the walk wins.
        if (camera->enabled() && camera->gameObject()->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    CameraList* list = CameraList::live;
    if (!list) return {};
    // Sorts a copy, leaving the shared list in enabling order and the caller's result unaffected
    // by later changes to it.
    std::vector<Camera*> out = list->cameras;
    std::sort(out.begin(), out.end(), DrawsBefore);
    return out;
}

Camera* Camera::ForLayer(int layer) {
    CameraList* list = CameraList::live;
    // Layers are bit positions in a 32-bit mask, so anything outside 0..31 is turned away before
    // the shift. With mask 32, layer 5 passes (32 >> 5 is 1) and layer 4 does not (2 has its low
    // bit clear).
    if (!list || layer < 0 || layer > 31) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : list->cameras) {
        if (c->targetTexture || ((c->cullingMask >> layer) & 1) == 0) continue;
        if (!best || DrawsBefore(best, c)) best = c;
    }
    return best;
}

Vector2 Camera::TargetSize() const {
    if (const RenderTexture* t = targetTexture.get()) {
        return {static_cast<float>(t->width), static_cast<float>(t->height)};
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    // Clamps the edges rather than the size, so a part hanging outside is cut off: x -0.25 with
    // width 0.5 on an 800 pixel target gives pixels 0 to 200. A rectangle wholly outside ends up
    // with zero size.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}
float Camera::UnitsPerPixel() const {
    float h = pixelRect().height;
    return h > 0 ? 2 * orthographicSize / h : 0.0f;
}

const Matrix4x4& Camera::KeptView() const {
    if (viewSet_) return view_;
    // The stamp as it stands equals one read through worldStamp() exactly while nothing changed since.
    if (!keptValid_ || gameObject()->transformStamp() != keptStamp_) {
        keptStamp_ = transform()->worldStamp();
        // The z flip gives points in front of the node a negative camera z, which the viewport
        // conversions negate back into a positive distance.
        keptView_ = Matrix4x4::Scale({1, 1, -1}) * transform()->worldToLocalMatrix();
        keptValid_ = true;
        // The inverse belongs to the view it was made from; KeptInverse computes it again when
        // next asked.
        keptInverseValid_ = false;
    }
    return keptView_;
}

const Matrix4x4& Camera::KeptInverse() const {
    if (viewSet_) {
        if (!keptInverseValid_) {
            keptInverse_ = view_.inverse();
            keptInverseValid_ = true;
        }
        return keptInverse_;
    }
    // Has to run before the flag is tested, since refreshing the view is what marks the inverse
    // stale after the node moved.
    const Matrix4x4& view = KeptView();
    if (!keptInverseValid_) {
        keptInverse_ = view.inverse();
        keptInverseValid_ = true;
    }
    return keptInverse_;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return KeptView();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return KeptInverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    view_ = m;
    viewSet_ = true;
    // Both modes share the kept inverse, so it is dropped whenever the mode or the matrix changes.
    // Dropping the kept view makes a later reset read the node afresh.
    keptValid_ = false;
    keptInverseValid_ = false;
}

void Camera::ResetWorldToCameraMatrix() {
    viewSet_ = false;
    keptValid_ = false;
    keptInverseValid_ = false;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = KeptView().MultiplyPoint3x4(world);
    float h = 2 * orthographicSize, w = h * aspect();
    // A view without extent maps everything to its centre instead of dividing by zero. Otherwise,
    // with orthographicSize 5 and aspect 2 the view is 20 by 10, and a point 5 units right of
    // centre gets x = 5 / 20 + 0.5 = 0.75.
    if (h <= 0 || w <= 0) return {0.5f, 0.5f, -v.z};
    return {v.x / w + 0.5f, v.y / h + 0.5f, -v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float h = 2 * orthographicSize, w = h * aspect();
    Vector3 v{(viewport.x - 0.5f) * w, (viewport.y - 0.5f) * h, -viewport.z};
    return KeptInverse().MultiplyPoint3x4(v);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    // Nothing is clamped, so viewport points outside 0..1 land outside the camera's rectangle.
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Rect Camera::ViewRect() const {
    const Matrix4x4& toWorld = KeptInverse();
    float h = 2 * orthographicSize, w = h * aspect();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        // The bits of i pick the corner: 0 is lower left, 1 lower right, 2 upper left, 3 upper
        // right. Bounding all four handles a rolled camera: a 20 by 10 view turned 90 degrees
        // covers 10 by 20.
        Vector3 p = toWorld.MultiplyPoint3x4({(i & 1 ? 0.5f : -0.5f) * w, (i & 2 ? 0.5f : -0.5f) * h, 0});
        // The first corner seeds the bounds, otherwise the zero start values would pull the world
        // origin into them.
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Camera::ContainsScreenPoint(Vector2 screen) const {
    if (targetTexture) return false;
    Rect r = pixelRect();
    // All four edges count as inside, so two cameras sharing an edge both contain a point on it.
    return screen.x >= r.xMin() && screen.x <= r.xMax() && screen.y >= r.yMin() && screen.y <= r.yMax();
}

const std::vector<Camera::View>& Camera::lastViews() {
    if (CameraViews* v = CameraViews::live) return v->views;
    return Runtime::Current().Service<CameraViews>().views;
}

uint64_t Camera::lastStepFrame() {
    return CameraViews::live ? CameraViews::live->frame : 0;
}

void Camera::RunCameraStep() {
    Runtime& rt = Runtime::Current();
    auto& records = rt.Service<CameraViews>();
    // Cleared before the walk, so an onPreCull callback that reads lastViews sees just the cameras
    // already recorded in this step.
    records.views.clear();
    records.frame = rt.frameCount();
    // Taken out while the step walks it, so a step run from a callback works on a list of its own.
    std::vector<Camera*> order = std::move(records.order);
    order.clear();
    // Walks a copy, so callbacks may enable or disable cameras without disturbing the loop; one
    // enabled meanwhile waits for the next step.
    if (const CameraList* list = CameraList::live) order.assign(list->cameras.begin(), list->cameras.end());
    std::sort(order.begin(), order.end(), DrawsBefore);
    for (Camera* c : order) {
        // The callback may destroy the camera, so the handle is taken before it and tested before
        // c is used again.
        Handle<Camera> cam(c);
        rt.Guard(c, "OnPreCull", [c] { onPreCull.Invoke(c); });
        if (!cam || !c->isActiveAndEnabled()) continue;
        // Recorded after the callback, so a position, size or mask it changed counts in this same
        // step.
        records.views.push_back({cam, c->ViewRect(), c->cullingMask});
    }
    // Hands the buffer back so the next step reuses its capacity.
    records.order = std::move(order);
}

ENGINE_REGISTRATION(Camera) {
    auto& r = TypeRegistry::Get();
    r.Enum<CameraClearFlags>("Engine.CameraClearFlags")
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    // A view matrix set by code is not among the registered fields, nor are the kept matrices.
    r.Component<Camera>("Engine.Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("orthographic", &Camera::orthographic)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect)
        .Field("targetTexture", &Camera::targetTexture);
}

}  // namespace engine
