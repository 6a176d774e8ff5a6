/*
 * Works out how a canvas relates to the canvases above it and to the screen. Parent, root and draw
 * order come from walking up the object tree at each call, so they follow reparenting and
 * switched-off canvases without being refreshed. The root's render mode picks the camera, which
 * then drives the coordinate conversions and the fitting of the root's rectangle. Enabling and
 * disabling a canvas tells the event system and the draw list.
 */
#include "engine/ui/canvas.h"

#include "engine/core/input.h"
#include "engine/core/kind_of.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_draw.h"

namespace engine {

RectTransform* Canvas::rectTransform() const {
    return gameObject()->ReplaceTransform<RectTransform>();
}

// The walk starts above this object and skips disabled canvases, so switching off an outer canvas
// can turn the nested one into a root.
Canvas* Canvas::parentCanvas() const {
    // Asked for every canvas each frame (fitting) and for every rectangle put on the screen.
    for (GameObject* g = gameObject()->parent(); g; g = g->parent()) {
        for (const auto& comp : g->components()) {
            if (!IsKindOf<Canvas>(comp.get()) || !comp->enabled()) continue;
            return dynamic_cast<Canvas*>(comp.get());
        }
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    return parentCanvas() == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->parentCanvas())
        c = p;
    return const_cast<Canvas*>(c);
}

// Climbs to the canvas that starts the batch. With a root at order 3 and a nested canvas at 7, the
// nested one answers 3 without override sorting and 7 with it.
int Canvas::renderOrder() const {
    const Canvas* c = this;
    while (!c->isBatchRoot()) {
        Canvas* p = c->parentCanvas();
        if (!p) break;
        c = p;
    }
    return c->sortingOrder;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        // With no camera set this is null, and the conversions and FitToScreen then treat the
        // canvas like an overlay.
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera.get();
        case RenderMode::WorldSpace:
            // Without one of its own: the camera that draws its layer on top.
            return root->worldCamera.get() ? root->worldCamera.get()
                                           : Camera::ForLayer(root->gameObject()->layer());
    }
    return nullptr;
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    Camera* cam = eventCamera();
    if (!cam) return {screen.x, screen.y, 0};
    // Depth in front of the camera at which the point is placed: the plane distance, or for a
    // world-space canvas the depth of its own origin.
    float distance = root->renderMode == RenderMode::ScreenSpaceCamera
                         ? root->planeDistance
                         : cam->WorldToScreenPoint(root->transform()->position()).z;
    return cam->ScreenToWorldPoint({screen.x, screen.y, distance});
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    Camera* cam = eventCamera();
    if (!cam) return {world.x, world.y};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void Canvas::FitToScreen() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    Vector3 pos{w / 2, h / 2, 0};
    Vector3 scale = Vector3::one();
    Quaternion rot = Quaternion::identity();
    if (Camera* cam = eventCamera()) {
        // A screen-space-camera canvas covers its camera's rectangle.
        Rect area = cam->pixelRect();
        w = area.width;
        h = area.height;
        // An area starting at x 100 and 800 wide has its centre at pixel 500.
        pos = cam->ScreenToWorldPoint({area.x + w / 2, area.y + h / 2, planeDistance});
        float u = cam->UnitsPerPixel();
        scale = {u, u, u};
        rot = cam->transform()->rotation();
    }
    // This runs each frame, so the setters are called only for values that differ.
    if (rt->sizeDelta() != Vector2{w, h} || rt->pivot() != Vector2{0.5f, 0.5f}) {
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({w, h});
    }
    if (rt->localPosition() != pos) rt->SetLocalPosition(pos);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    if (!(rt->localRotation() == rot)) rt->SetLocalRotation(rot);
}

void Canvas::Awake() {
    // Not left to the fit below, which returns early for nested and world-space canvases.
    rectTransform();
    FitToScreen();
    // Pointer input reaches widgets once a canvas exists.
    EventSystem::Get();
}

void Canvas::OnEnable() {
    EventSystem::Get().RegisterCanvas(this);
    UIDrawList::Get().CanvasesChanged();
}

void Canvas::OnDisable() {
    // Looked up rather than fetched with Get, which would create the service during a shutdown.
    if (auto* es = Runtime::Current().FindService<EventSystem>()) es->UnregisterCanvas(this);
    if (auto* list = Runtime::Current().FindService<UIDrawList>()) list->CanvasesChanged();
}

Canvas* CreateCanvas(std::string name, int sortingOrder) {
    GameObject* go = CreateUIObject(std::move(name));
    go->SetLayer(5);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    go->AddComponent<GraphicRaycaster>();
    return c;
}

}  // namespace engine
