// Small widget trees for interface tests.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace testing_support {

// A child rectangle centred at `pos` (from the parent's centre) of `size`, with an image.
inline engine::Image* Box(engine::Transform* parent, std::string name, engine::Vector2 pos,
                          engine::Vector2 size, engine::Color color = engine::Color::white()) {
    engine::GameObject* go = engine::CreateUIObject(std::move(name), parent);
    // The cast is unchecked: it relies on CreateUIObject giving its objects a RectTransform as
    // their transform.
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    auto* img = go->AddComponent<engine::Image>();
    // Callers that leave out the colour get white; the returned pointer lets a test change the
    // image or reach its object.
    img->color = color;
    return img;
}

// Records the pointer events that reach its object.
class PointerRecorder : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    // One word per handler call, in order of arrival. Nothing here empties the list, so a test
    // that checks a second gesture separately has to clear it first.
    std::vector<std::string> events;
    // The event data is ignored in this and the other handlers, so a test can check which events
    // came and in what order, but not their position or button.
    void OnPointerDown(engine::PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(engine::PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(engine::PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(engine::PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(engine::PointerEventData&) override { events.push_back("begin-drag"); }
    // Repeated calls are not merged: three drag events between begin and end leave five entries,
    // three of them "drag".
    void OnDrag(engine::PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { events.push_back("end-drag"); }
};

}  // namespace testing_support
