// Runs template event lists when its object takes a pointer's down and up through the usual hit path
// (the event system's first handler from the hit graphic upwards).
//
//   {"type": "UI.PointerTrigger", "fields": {"onPointerDown": [{"target": {"ref": "", "component":
//    "ActiveSkillHandle"}, "method": "OnPointerDown", "args": ["2"]}]}}
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class PointerTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    UIEvent<> onPointerDown;
    UIEvent<> onPointerUp;

    void OnPointerDown(PointerEventData& /*e*/) override { onPointerDown.Invoke(); }
    void OnPointerUp(PointerEventData& /*e*/) override { onPointerUp.Invoke(); }
};

}  // namespace engine
