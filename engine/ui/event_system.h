// The interface's event system: finds the widget under a screen point and sends it pointer events.
//
// Hit testing walks the canvases from the top: higher sorting order first, then, within a canvas, later
// siblings before earlier ones (the reverse of drawing). A graphic is hit when it is a raycast target, its
// canvas (or one above) has a GraphicRaycaster, no canvas group above blocks raycasts, the point lies in
// its rectangle and inside every mask above it, and every hit filter on it and above it accepts the
// point. The first graphic hit takes the event, so a full-screen image (a dim mask) shields what is
// behind it.
//
// Events go to the first object, from the hit graphic upwards, with an active and enabled component that
// handles them: down, up, click (up over the object that took the down, without a drag in between), enter
// and exit (hover), begin-drag, drag and end-drag (after the pointer moved dragThreshold pixels). A wheel
// notch goes to the first object under the pointer, from the hit graphic upwards, that handles a scroll.
// A component that implements several handler kinds but takes only some at a time (ISelectiveHandler)
// counts as a handler of a kind only while it takes it.
//
// Pointer input queued on engine::Input is handled in the frame's input step. Tests and tools call
// ClickAt / Click / Drag, which take the same path at once.
//
// The selected object is the one the last pointer down reached: the object that took the down (or would take
// the click), else the first from the hit upwards that handles a submit; null after a down on nothing. Submit
// sends a submit event to it, or to the first object above it that handles one; a Return key going down (the
// window queues it) submits in the input step.
#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/runtime.h"

namespace engine {

class Graphic;
class Canvas;

struct PointerEventData {
    int pointerId = -1;  // -1: the mouse; touches use their finger id
    int button = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // A wheel's turn: y notches, positive away from the player (up).
    Vector2 scrollDelta;
    int clickCount = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Handle<GameObject> pointerEnter;     // the object under the pointer
    Handle<GameObject> pointerPress;     // the object that took the down (or would take the click)
    Handle<GameObject> rawPointerPress;  // the object hit at the down
    Handle<GameObject> pointerDrag;      // the object that takes drags
    Handle<GameObject> pointerCurrentRaycast;
    const Camera* pressEventCamera = nullptr;
    std::vector<Handle<GameObject>> hovered;
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// A component that implements several handler kinds and takes an event of a kind only while
// TakesEvent(typeid(kind)) holds (engine/ui/event_trigger.h); otherwise the event passes as if the
// component were not there.
struct ISelectiveHandler {
    virtual ~ISelectiveHandler() = default;
    virtual bool TakesEvent(const std::type_info& kind) const = 0;
};

struct BaseEventData {
    Handle<GameObject> selectedObject;
};

struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    Vector2 screenPosition;
};

class EventSystem : public RuntimeService {
public:
    explicit EventSystem(Runtime& rt);
    ~EventSystem() override;

    // The live runtime's event system (made on first use; every canvas asks for it when it wakes).
    static EventSystem& Get();

    float dragThreshold = 10;
    // The mouse behaves as a finger: it enters what it presses, hovers only while held and leaves at its
    // release; moving it without a button sends nothing. Off by default (a desktop tool hovers).
    bool mouseActsAsTouch = false;

    // Every graphic under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // The object that a pointer event at the point reaches first (null: none).
    GameObject* ObjectAt(Vector2 screen) const;

    // Pointer input, handled at once.
    void PointerDown(Vector2 screen, int button = 0, int pointerId = -1);
    void PointerMove(Vector2 screen, int pointerId = -1);
    void PointerUp(Vector2 screen, int button = 0, int pointerId = -1);
    // A down and an up at the point; answers the object the down hit.
    GameObject* ClickAt(Vector2 screen, int button = 0);
    // A click at the centre of the object at that path (GameObject::Find), through the same hit test, so a
    // cover in front of it takes the click. Answers the object hit (null when nothing was, or no such
    // active object exists).
    GameObject* Click(std::string_view path);
    GameObject* Click(GameObject* target);
    // Down at `from`, `steps` moves to `to`, up at `to`.
    void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = -1);
    // Wheel notches at the point (positive: up), to the first scroll handler from the hit upwards;
    // answers the object that took them (null: none). The window's wheel takes the same path.
    GameObject* Scroll(Vector2 screen, float notches);
    // A submit to the selected object (or the first above it that handles one); answers the object that
    // took it, null when none is selected or none handles it.
    GameObject* Submit();

    // The centre of an object on the screen: a widget's rectangle through its canvas, else its position
    // through the highest-depth camera whose mask holds its layer.
    static Vector2 ScreenPointOf(GameObject* go);

    // The last position handled for the pointer (-1: the mouse), from queued input or direct calls;
    // (0, 0) for a pointer never seen.
    Vector2 PointerPosition(int pointerId = -1) const;

    // A pointer (mouse button or touch) went up in this frame.
    bool PointerReleasedThisFrame() const;
    bool PointerPressedThisFrame() const;
    // Some pointer is over a widget that takes hits.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Enabled canvases, so the root ones can follow the screen each frame.
    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // Handlers of the first object, from `go` upwards, with an active handler of kind I.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->parent()) {
            if (HasHandler<I>(g)) return g;
        }
        return nullptr;
    }
    template <class I>
    static bool HasHandler(GameObject* g) {
        for (const auto& c : g->components()) {
            if (c->isActiveAndEnabled() && Takes<I>(c.get())) return true;
        }
        return false;
    }
    // The component is a handler of kind I that takes the event now.
    template <class I>
    static bool Takes(Component* c) {
        if (!dynamic_cast<I*>(c)) return false;
        auto* selective = dynamic_cast<const ISelectiveHandler*>(c);
        return !selective || selective->TakesEvent(typeid(I));
    }
    // Calls every active handler of kind I on the object; answers whether there was one. The handlers are
    // chosen when the event is sent: one that switches its object off (a button that hides itself when
    // clicked) does not keep the event from the others, only a handler destroyed meanwhile misses it.
    template <class I, class F>
    static bool Execute(GameObject* g, F&& call) {
        if (!g) return false;
        std::vector<Handle<Component>> list;
        for (const auto& c : g->components()) {
            if (c->isActiveAndEnabled() && Takes<I>(c.get())) list.emplace_back(c.get());
        }
        bool any = false;
        for (auto& h : list) {
            Component* c = h.get();
            if (!c) continue;
            any = true;
            Runtime::Current().Guard(c, "pointer event", [&] { call(dynamic_cast<I*>(c)); });
        }
        return any;
    }
    template <class I, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
        GameObject* g = GetEventHandler<I>(go);
        if (g) Execute<I>(g, call);
        return g;
    }

private:
    // Hits topmost first, stopping at the first with `firstOnly`.
    void Raycast(Vector2 screen, std::vector<RaycastResult>& hits, bool firstOnly) const;
    PointerEventData& Pointer(int id);
    void HandleInput();
    void UpdateHover(PointerEventData& p, GameObject* over);
    void FitCanvases();

    Runtime& rt_;
    int hook_ = 0;
    std::vector<PointerEventData> pointers_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Handle<Canvas>> fitting_;  // the copy FitCanvases walks, kept so a frame allocates nothing
    Handle<GameObject> selected_;
    uint64_t releasedFrame_ = 0;
    uint64_t pressedFrame_ = 0;
    // With multi-touch off: the one finger that reaches the widgets (-1: none held).
    int heldFinger_ = -1;
};

}  // namespace engine
