// Template calls run on the pointer events of its object: per event an event list in the format of the
// widget events (engine/ui/ui_event.h: template calls first, then listeners added in code).
//
// It takes its object's events beside the object's other handlers: on an object with a button, a down
// reaches both, and the button still clicks; on an object with a scroll view, a drag moves the view and
// runs the drag lists. An event whose list is empty (no template call, no listener) is not taken, so it
// passes as if the trigger were not there: a trigger with only down and up lists does not make its object
// a drag or click handler (a drag that begins there still scrolls the view above), and the begin, drag and
// end lists make it a drag handler as soon as one of the three has an entry.
//
//   {"type": "UI.EventTrigger", "fields": {
//     "onPointerDown": [{"target": {"ref": "", "component": "HeroInfoPanel"}, "method": "OnUpLevelBtnDown"}],
//     "onPointerUp": [{"target": {"ref": "", "component": "HeroInfoPanel"}, "method": "OnUpLevelBtnUp"}],
//     "onPointerClick": [], "onBeginDrag": [], "onDrag": [], "onEndDrag": []}}
#pragma once

#include <typeinfo>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public ISelectiveHandler {
public:
    UIEvent<> onPointerDown;
    UIEvent<> onPointerUp;
    UIEvent<> onPointerClick;
    UIEvent<> onBeginDrag;
    UIEvent<> onDrag;
    UIEvent<> onEndDrag;

    void OnPointerDown(PointerEventData& /*e*/) override { onPointerDown.Invoke(); }
    void OnPointerUp(PointerEventData& /*e*/) override { onPointerUp.Invoke(); }
    void OnPointerClick(PointerEventData& /*e*/) override { onPointerClick.Invoke(); }
    void OnBeginDrag(PointerEventData& /*e*/) override { onBeginDrag.Invoke(); }
    void OnDrag(PointerEventData& /*e*/) override { onDrag.Invoke(); }
    void OnEndDrag(PointerEventData& /*e*/) override { onEndDrag.Invoke(); }

    bool TakesEvent(const std::type_info& kind) const override;
};

}  // namespace engine
