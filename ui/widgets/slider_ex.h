// A slider with a second bar that trails its value when it changes (the castle's hit-point bar).
//
// Set(value, notify) moves the fill at once (the base slider) and, while the slider is active and enabled,
// restarts the trailing sequence from the current lastValue L towards the new value V, on the frame's delta
// time, with s = fadeSpeed (value units per second):
// - rise (V > L): lastValue climbs at s and the trailing bar shows it while the fill waits at L; then the
//   fill climbs from L at 2s;
// - fall (V <= L): lastValue drops at 2s and the fill shows it; then the trailing bar drops from L at s.
// It ends when both show V. With fadeSpeed 0 or less both bars jump to V at once. When enabled, lastValue
// takes the value and the trailing bar is placed there (the base slider's own set at enable starts no
// sequence); when disabled, the sequence stops.
// Placing a bar at a value: a filled image takes the normalized value as its fill amount; any other image is
// stretched (anchors 0,0 to 1,1) and then, on the slider's axis, a reversed direction sets the min anchor to
// 1 - v, any other the max anchor to v.
#pragma once

#include "engine/ui/selectable.h"

namespace game {

class SliderEx : public engine::Slider {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    engine::Handle<engine::Image> fade;
    float fadeSpeed = 1;
    float lastValue = 0;
    // The fill rectangle's image, looked up on first use.
    engine::Handle<engine::Image> fillImage;

    void Set(float input, bool notify) override;
    // Restarts the trailing sequence towards the current value.
    void Tween();
    bool trailing() const { return running_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Image* FillImage();
    void Place(engine::Image* image, float value) const;
    // Shows the sequence `elapsed` seconds after its start.
    void Show();

    bool enabling_ = false;
    bool running_ = false;
    float from_ = 0;  // L
    float to_ = 0;    // V
    double elapsed_ = 0;
};

}  // namespace game
