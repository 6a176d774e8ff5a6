// Relays pointer clicks and drags on an interface element to one settable action each (the tutorial waits
// for a click on a highlighted button through it). Begin and end of a drag are taken and ignored, so the
// element is the one the drag belongs to.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace game {

class EventListen : public engine::Component,
                    public engine::IPointerClickHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    using Action = std::function<void()>;

    // Each replaces the earlier action.
    void SetButtonClick(Action action) { onClick = std::move(action); }
    void RemoveButtonClick() { onClick = nullptr; }
    void SetDrag(Action action) { onDrag = std::move(action); }
    void RemoveDrag() { onDrag = nullptr; }

    void OnPointerClick(engine::PointerEventData&) override {
        if (onClick) onClick();
    }
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {
        if (onDrag) onDrag();
    }
    void OnEndDrag(engine::PointerEventData&) override {}

private:
    Action onClick;
    Action onDrag;
};

}  // namespace game
