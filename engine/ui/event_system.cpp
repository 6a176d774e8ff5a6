/*
 * Turns queued input and direct calls into pointer events on interface objects. The input phase
 * hook first fits the canvases, then sends each queued event through the same public methods that
 * tests call. Those find the object under the point by walking the draw list backwards, and keep
 * the state of a press, drag and hover in one record per pointer id. A down fills that record,
 * moves may turn it into a drag, and an up decides on the click and clears it. Objects are held by
 * handle, since a handler may destroy them between steps.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw.h"

namespace engine {

EventSystem::EventSystem(Runtime& rt) : rt_(rt) {
    hook_ = rt.AddPhaseHook(Phase::Input, [this] { HandleInput(); });
}

// The runtime may already be gone at this point, and the hook is removed only while one exists.
EventSystem::~EventSystem() {
    if (Runtime::Exists()) rt_.RemovePhaseHook(hook_);
}

EventSystem& EventSystem::Get() {
    return Runtime::Current().Service<EventSystem>();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<RaycastResult> hits;
    Raycast(screen, hits, false);
    return hits;
}

// Items are walked from last drawn to first, so hits come out topmost first. The tests go from
// stored flags and rectangles to the graphic's own test and then the filters, so most of the work
// is spent only on items that are likely hits.
void EventSystem::Raycast(Vector2 screen, std::vector<RaycastResult>& hits, bool firstOnly) const {
    // The kept drawing list: its screen rectangles are current, nothing is recomputed for the query.
    const auto& items = rt_.Service<UIDrawList>().HitItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksRaycasts || !it->hasRaycaster) continue;
        if (it->clipped && !(screen.x >= it->clip.xMin() && screen.x <= it->clip.xMax() &&
                             screen.y >= it->clip.yMin() && screen.y <= it->clip.yMax()))
            continue;
        // The screen bounds first (cheap), then the exact test (rotated or scaled widgets).
        const Rect& b = it->screenRect;
        if (screen.x < b.xMin() || screen.x > b.xMax() || screen.y < b.yMin() || screen.y > b.yMax())
            continue;
        if (!g->Raycast(screen)) continue;
        // Hit filters on the graphic's object and above it, up to its root canvas.
        bool accepted = true;
        const Camera* cam = it->canvas ? it->canvas->eventCamera() : nullptr;
        // One enabled filter that refuses the point is enough: it ends both loops and the search
        // goes on with the item behind.
        for (const GameObject* o = g->gameObject(); o && accepted; o = o->parent()) {
            for (const auto& c : o->components()) {
                auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c.get());
                if (filter && c->enabled() && !filter->IsRaycastLocationValid(screen, cam)) {
                    accepted = false;
                    break;
                }
            }
        }
        if (!accepted) continue;
        hits.push_back({g->gameObject(), g, it->canvas, screen});
        if (firstOnly) return;
    }
}

GameObject* EventSystem::ObjectAt(Vector2 screen) const {
    std::vector<RaycastResult> hits;
    Raycast(screen, hits, true);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Finds the record of a pointer, or adds one with default values for a new id. Records stay after
// the release, which is why PointerPosition can still answer for a lifted finger.
PointerEventData& EventSystem::Pointer(int id) {
    for (auto& p : pointers_) {
        if (p.pointerId == id) return p;
    }
    PointerEventData p;
    p.pointerId = id;
    pointers_.push_back(std::move(p));
    return pointers_.back();
}

// Compares the old and new chains of objects, from the hit up to its topmost parent, and sends
// events only for the difference. Moving from C to its sibling D under B sends an exit to C and an
// enter to D, while B hears nothing. A null object empties the chain, so what was hovered gets its
// exit.
void EventSystem::UpdateHover(PointerEventData& p, GameObject* over) {
    std::vector<Handle<GameObject>> now;
    for (GameObject* g = over; g; g = g->parent())
        now.emplace_back(g);
    auto contains = [](const std::vector<Handle<GameObject>>& list, const Handle<GameObject>& h) {
        return std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.SameAs(h); });
    };
    // The old chain is kept aside because the record is updated before any handler runs; handlers
    // already see the new state.
    auto before = p.hovered;
    p.hovered = now;
    p.pointerEnter = over;
    for (auto& h : before) {
        if (GameObject* g = h.get(); g && !contains(now, h))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* x) { x->OnPointerExit(p); });
    }
    for (auto& h : now) {
        if (GameObject* g = h.get(); g && !contains(before, h))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* x) { x->OnPointerEnter(p); });
    }
}

void EventSystem::PointerDown(Vector2 screen, int button, int pointerId) {
    PointerEventData& p = Pointer(pointerId);
    p.delta = screen - p.position;
    p.position = screen;
    p.button = button;
    // The full result is needed here rather than ObjectAt, because the canvas that was hit
    // supplies the press camera.
    std::vector<RaycastResult> hits;
    Raycast(screen, hits, true);
    GameObject* over = hits.empty() ? nullptr : hits.front().gameObject;
    p.pressEventCamera = hits.empty() || !hits.front().canvas ? nullptr : hits.front().canvas->eventCamera();
    // Hover goes first, so a finger's enter arrives before its down.
    UpdateHover(p, over);
    p.pointerCurrentRaycast = over;
    p.pressPosition = screen;
    p.eligibleForClick = true;
    p.dragging = false;
    p.clickCount = 1;
    pressedFrame_ = rt_.frameCount();
    GameObject* press =
        ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler* h) { h->OnPointerDown(p); });
    // Nothing took the down, so the object that would take the click counts as pressed. That lets
    // a widget with only a click handler be clicked.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);
    p.pointerPress = press;
    p.rawPointerPress = over;
    p.pointerDrag = GetEventHandler<IDragHandler>(over);
    // A down on nothing leaves this null and so clears the selection.
    selected_ = press ? press : GetEventHandler<ISubmitHandler>(over);
}

// Updates the position and hover, then drives a drag if the last down found a drag handler. The
// first move past the threshold sends both the begin and a drag event.
void EventSystem::PointerMove(Vector2 screen, int pointerId) {
    PointerEventData& p = Pointer(pointerId);
    p.delta = screen - p.position;
    p.position = screen;
    GameObject* over = ObjectAt(screen);
    p.pointerCurrentRaycast = over;
    // Touches (and a mouse acting as one) hover only while they are down.
    const bool touchLike = pointerId >= 0 || mouseActsAsTouch;
    if (!touchLike || p.rawPointerPress.get() || p.pointerPress.get()) UpdateHover(p, over);
    GameObject* drag = p.pointerDrag.get();
    if (!drag) return;
    if (!p.dragging) {
        // Neither the pressed object nor the one hit is left, so no drag is started.
        if (!p.pointerPress.get() && !p.rawPointerPress.get()) return;
        // Measured from the press and not from the last move, so a slow drag adds up. With a
        // threshold of 10, a press at (100, 100) moved to (105, 105) is about 7 away and waits; at
        // (106, 108) it is exactly 10 and starts.
        float moved = (screen - p.pressPosition).magnitude();
        if (p.useDragThreshold && moved < dragThreshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(p); });
        p.dragging = true;
        // A press that became a drag is no click.
        p.eligibleForClick = false;
        // A drag ends the press of another object: it gets its up and no click.
        if (GameObject* press = p.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(p); });
            // Clearing both does not end the drag: dragging is already true, so later moves skip
            // the press check above. PointerUp then finds no press and sends no second up.
            p.pointerPress = nullptr;
            p.rawPointerPress = nullptr;
        }
    }
    // Read from the handle again, since a begin-drag or up handler may have destroyed the object.
    if (GameObject* d = p.pointerDrag.get()) Execute<IDragHandler>(d, [&](IDragHandler* h) { h->OnDrag(p); });
}

// Sends hover, up, click and end-drag in that order, and resets the record only afterwards, so the
// handlers can still read the press and drag state.
void EventSystem::PointerUp(Vector2 screen, int button, int pointerId) {
    PointerEventData& p = Pointer(pointerId);
    p.delta = screen - p.position;
    p.position = screen;
    p.button = button;
    GameObject* over = ObjectAt(screen);
    p.pointerCurrentRaycast = over;
    UpdateHover(p, over);
    releasedFrame_ = rt_.frameCount();
    GameObject* press = p.pointerPress.get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(p); });
    // Looked up from the object under the release, so pressing a button's label and releasing on
    // its icon still clicks the button, while releasing elsewhere does not.
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    if (press && press == clickHandler && p.eligibleForClick) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(p); });
    }
    if (GameObject* d = p.pointerDrag.get(); d && p.dragging)
        Execute<IEndDragHandler>(d, [&](IEndDragHandler* h) { h->OnEndDrag(p); });
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
    // A lifted finger leaves what it was over; the mouse keeps hovering unless it acts as a finger.
    if (pointerId >= 0 || mouseActsAsTouch) UpdateHover(p, nullptr);
}

GameObject* EventSystem::ClickAt(Vector2 screen, int button) {
    // Taken before the events are sent, because a handler may hide or move what was hit.
    GameObject* hit = ObjectAt(screen);
    PointerDown(screen, button);
    PointerUp(screen, button);
    return hit;
}

Vector2 EventSystem::ScreenPointOf(GameObject* go) {
    if (!go) return {};
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
        Canvas* canvas = nullptr;
        // The search starts at the object itself, so a canvas object is mapped through its own
        // canvas.
        for (GameObject* g = go; g && !canvas; g = g->parent()) {
            for (Canvas* c : g->GetComponents<Canvas>()) {
                if (c->enabled()) {
                    canvas = c;
                    break;
                }
            }
        }
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        // Two opposite corners give the middle of the rectangle wherever its pivot lies.
        Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        return canvas ? canvas->WorldToScreen(centre) : Vector2{centre.x, centre.y};
    }
    if (Camera* cam = Camera::ForLayer(go->layer())) {
        Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
        return {s.x, s.y};
    }
    return {go->transform()->position().x, go->transform()->position().y};
}

GameObject* EventSystem::Click(GameObject* target) {
    if (!target || !target->activeInHierarchy()) return nullptr;
    return ClickAt(ScreenPointOf(target));
}

GameObject* EventSystem::Click(std::string_view path) {
    return Click(GameObject::Find(path));
}

// The moves are evenly spaced and the last lands on the end point: from x 0 to 100 in 5 steps they
// are at 20, 40, 60, 80 and 100. A step count below 1 is raised to 1, which also avoids dividing
// by zero.
void EventSystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    PointerDown(from, 0, pointerId);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    PointerUp(to, 0, pointerId);
}

GameObject* EventSystem::Scroll(Vector2 screen, float notches) {
    PointerEventData& p = Pointer(-1);
    p.delta = screen - p.position;
    p.position = screen;
    GameObject* over = ObjectAt(screen);
    p.pointerCurrentRaycast = over;
    // Set only while the event is sent, so later events of this pointer do not carry an old wheel
    // turn.
    p.scrollDelta = {0, notches};
    GameObject* took = ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler* h) { h->OnScroll(p); });
    p.scrollDelta = {};
    return took;
}

GameObject* EventSystem::Submit() {
    GameObject* selected = selected_.get();
    if (!selected) return nullptr;
    BaseEventData data;
    data.selectedObject = selected;
    return ExecuteHierarchy<ISubmitHandler>(selected, [&](ISubmitHandler* h) { h->OnSubmit(data); });
}

Vector2 EventSystem::PointerPosition(int pointerId) const {
    for (const auto& p : pointers_) {
        if (p.pointerId == pointerId) return p.position;
    }
    return {};
}

bool EventSystem::PointerReleasedThisFrame() const {
    // Zero stands for no release yet, so frame 0 is not reported by mistake.
    return releasedFrame_ != 0 && releasedFrame_ == rt_.frameCount();
}
bool EventSystem::PointerPressedThisFrame() const {
    return pressedFrame_ != 0 && pressedFrame_ == rt_.frameCount();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& p : pointers_) {
        // Tests the last known position again, so a widget that has since appeared or gone is
        // taken into account without a move.
        if (p.pointerId == pointerId) return ObjectAt(p.position) != nullptr;
    }
    return false;
}

void EventSystem::RegisterCanvas(Canvas* c) {
    for (const auto& h : canvases_) {
        if (h.get() == c) return;
    }
    canvases_.emplace_back(c);
}

void EventSystem::UnregisterCanvas(Canvas* c) {
    // Also drops entries whose canvas no longer exists.
    std::erase_if(canvases_, [c](const Handle<Canvas>& h) { return !h.get() || h.get() == c; });
}

void EventSystem::FitCanvases() {
    // A canvas fitted may add or remove canvases: walk a copy.
    fitting_.assign(canvases_.begin(), canvases_.end());
    for (auto& h : fitting_) {
        Canvas* c = h.get();
        // A world-space canvas is never fitted: skip it before the walk up for a parent canvas.
        if (c && c->renderMode != RenderMode::WorldSpace && c->isActiveAndEnabled() && c->isRootCanvas())
            c->FitToScreen();
    }
    fitting_.clear();
}

void EventSystem::HandleInput() {
    // Done before the events, so they are handled with canvases that match the current screen
    // size.
    FitCanvases();
    for (const InputEvent& e : Input::Get().frameEvents()) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                PointerDown(e.position, e.button, -1);
                break;
            case InputEvent::Kind::PointerMove:
                PointerMove(e.position, -1);
                break;
            case InputEvent::Kind::PointerUp:
                PointerUp(e.position, e.button, -1);
                break;
            case InputEvent::Kind::TouchBegin:
                if (!Input::multiTouchEnabled()) {
                    // With finger 0 held, finger 1 is turned away here, and its moves and end are
                    // dropped below because its id does not match. After finger 0 lifts, finger 1
                    // stays ignored until it touches down anew.
                    if (heldFinger_ >= 0) break;
                    heldFinger_ = e.fingerId;
                }
                PointerDown(e.position, 0, e.fingerId);
                break;
            case InputEvent::Kind::TouchMove:
                if (!Input::multiTouchEnabled() && e.fingerId != heldFinger_) break;
                PointerMove(e.position, e.fingerId);
                break;
            case InputEvent::Kind::TouchEnd:
                if (!Input::multiTouchEnabled()) {
                    if (e.fingerId != heldFinger_) break;
                    heldFinger_ = -1;
                }
                PointerUp(e.position, 0, e.fingerId);
                break;
            case InputEvent::Kind::Scroll:
                Scroll(e.position, e.scroll);
                break;
            case InputEvent::Kind::KeyDown:
                if (e.key == KeyCode::Return) Submit();
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
