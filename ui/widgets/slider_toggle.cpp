/*
 * Keeps an on/off state and slides a knob to match it. Clicks, submits and animation changes go
 * through Set, which stores the state before calling Move, because Move reads its target from
 * `m_IsOn`. `move_` holds the running slide, which is stopped before another starts.
 */
#include "ui/widgets/slider_toggle.h"

#include <cmath>

#include "engine/core/runtime.h"

namespace game {

namespace {
constexpr float kMoveSeconds = 0.1f;
}

float SliderToggle::RestX(bool on) const {
    engine::Graphic* track = targetGraphic.get();
    engine::Graphic* knob = graphic.get();
    if (!track || !knob) return 0;
    // A track 100 wide with a knob 40 wide gives 30 for on and -30 for off.
    float trackHalf = track->rectTransform()->rect().width / 2;
    float knobHalf = knob->rectTransform()->rect().width / 2;
    return on ? trackHalf - knobHalf : knobHalf - trackHalf;
}

void SliderToggle::PlaceKnob(float x) {
    engine::Graphic* track = targetGraphic.get();
    engine::Graphic* knob = graphic.get();
    if (!track || !knob) return;
    knob->transform()->SetPosition(track->transform()->TransformPoint({x, 0, 0}));
}

void SliderToggle::Set(bool value, bool notify) {
    // A listener that sets the same value again stops here, as the state is stored before the
    // event is raised.
    if (m_IsOn == value) return;
    m_IsOn = value;
    Move(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(m_IsOn);
}

void SliderToggle::Move(bool instant) {
    if (move_) {
        StopCoroutine(move_);
        move_ = {};
    }
    float to = RestX(m_IsOn);
    // A switch that is off cannot run a move: it is placed.
    if (instant || !isActiveAndEnabled()) {
        PlaceKnob(to);
        return;
    }
    // The slide starts at the opposite end, wherever the knob stands at that moment.
    move_ = StartCoroutine(Slide(RestX(!m_IsOn), to));
}

engine::Coroutine SliderToggle::Slide(float from, float to) {
    float t = 0;
    // With frames of 0.03 s the knob is placed at 0, 30, 60 and 90 percent; at 0.12 s the loop
    // ends.
    while (t / kMoveSeconds <= 1) {
        PlaceKnob(from + (to - from) * (t / kMoveSeconds));
        t += static_cast<float>(engine::Runtime::Current().deltaTime());
        co_await engine::NextFrame{};
    }
    // The last step may stop short of the end.
    PlaceKnob(to);
    move_ = {};
}

void SliderToggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Set(!m_IsOn, true);
}

void SliderToggle::OnPointerClick(engine::PointerEventData& e) {
    if (e.button != 0) return;
    InternalToggle();
}

void SliderToggle::OnSubmit(engine::BaseEventData&) {
    InternalToggle();
}

void SliderToggle::OnDidApplyAnimationProperties() {
    engine::Graphic* knob = graphic.get();
    if (!knob) return;
    bool on = !engine::Mathf::Approximately(knob->drawnColor().a, 0);
    if (m_IsOn != on) {
        // Stored first because `!on` equals the old state, and Set would otherwise return without
        // doing anything.
        m_IsOn = on;
        Set(!on, true);
    }
}

void SliderToggle::OnEnable() {
    Selectable::OnEnable();
    Move(true);
}

void SliderToggle::Start() {
    Move(true);
}

void SliderToggle::OnDisable() {
    // A slide cut off here leaves the knob part-way; the instant Move in OnEnable puts it on its
    // end.
    if (move_) {
        StopCoroutine(move_);
        move_ = {};
    }
    Selectable::OnDisable();
}

}  // namespace game
