// Relays pointer clicks and drags on an interface element to one settable action each (the tutorial waits
// for a click on a highlighted button through it). Begin and end of a drag are taken and ignored, so the
// element is the one the drag belongs to.
//
// Each SetButtonClick answers a token for that setting, so a listener that has since ended clears the action
// only while it is still its own (RemoveButtonClick(token)); an action may clear or replace itself while it
// runs.
#pragma once

#include <cstdint>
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
    using Token = uint64_t;

    // Each replaces the earlier action.
    Token SetButtonClick(Action action) {
        onClick = std::move(action);
        return clickToken = ++lastToken;
    }
    void RemoveButtonClick() { onClick = nullptr; }
    // Clears the click action when it is still the one that answered `token`; false otherwise.
    bool RemoveButtonClick(Token token) {
        if (!onClick || token != clickToken) return false;
        onClick = nullptr;
        return true;
    }
    bool HasButtonClick() const { return static_cast<bool>(onClick); }
    void SetDrag(Action action) { onDrag = std::move(action); }
    void RemoveDrag() { onDrag = nullptr; }

    void OnPointerClick(engine::PointerEventData&) override {
        // A copy: the action may clear itself while it runs.
        if (Action run = onClick) run();
    }
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {
        if (onDrag) onDrag();
    }
    void OnEndDrag(engine::PointerEventData&) override {}

private:
    Action onClick;
    Action onDrag;
    Token clickToken = 0;
    Token lastToken = 0;
};

}  // namespace game
