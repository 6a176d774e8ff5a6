#include "engine/ui/event_trigger.h"

namespace engine {

bool EventTrigger::TakesEvent(const std::type_info& kind) const {
    if (kind == typeid(IPointerDownHandler)) return !onPointerDown.empty();
    if (kind == typeid(IPointerUpHandler)) return !onPointerUp.empty();
    if (kind == typeid(IPointerClickHandler)) return !onPointerClick.empty();
    // The drag handler is how the event system picks the object a drag goes to: any of the three lists.
    const bool drags = !onBeginDrag.empty() || !onDrag.empty() || !onEndDrag.empty();
    if (kind == typeid(IBeginDragHandler) || kind == typeid(IDragHandler) || kind == typeid(IEndDragHandler))
        return drags;
    return false;
}

}  // namespace engine
