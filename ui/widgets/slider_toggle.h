// An on/off switch whose knob slides between the two ends of its track (no game template carries it).
//
// The track is the selectable's target graphic, the knob `graphic`. The off end is x = knob half width -
// track half width, the on end x = track half width - knob half width, at y 0 in the track's space. Set
// (value, notify) does nothing when the state is unchanged; otherwise it stores it and moves the knob, at
// once with the transition None, else linearly over 0.1 s of game time (a new move stops the running one,
// and the knob ends on its end), then raises onValueChanged with notify. A primary-button click or a submit
// toggles it while it is active and interactable. When enabled and at start the knob is placed at once;
// when disabled the move stops. After an animation applied properties to its object, a knob whose drawn
// alpha is not about 0 counts as on: when that differs from the state, the state takes it and is set back
// (so the knob moves and the event is raised).
#pragma once

#include "engine/ui/animation.h"
#include "engine/ui/selectable.h"

namespace game {

class SliderToggle : public engine::Selectable,
                     public engine::IPointerClickHandler,
                     public engine::ISubmitHandler,
                     public engine::IAnimationPropertiesListener {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    engine::Handle<engine::Graphic> graphic;
    engine::UIEvent<bool> onValueChanged;
    bool m_IsOn = false;

    bool isOn() const { return m_IsOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool notify);

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit(engine::BaseEventData& e) override;
    void OnDidApplyAnimationProperties() override;

    // The knob's place in the track's space at either end.
    float RestX(bool on) const;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void InternalToggle();
    // Puts the knob at the track's point (x, 0, 0).
    void PlaceKnob(float x);
    void Move(bool instant);
    engine::Coroutine Slide(float from, float to);

    engine::CoroutineHandle move_;
};

}  // namespace game
