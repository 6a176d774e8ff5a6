/*
 * Moves two bars to a new value one after the other. Set starts a sequence through Tween, and
 * Update advances `elapsed_` until Show finds both bars at the end. Show works out both places
 * from `from_`, `to_` and `elapsed_` each time, so no error builds up over the frames.
 */
#include "ui/widgets/slider_ex.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace game {

void SliderEx::OnEnable() {
    enabling_ = true;
    Slider::OnEnable();
    enabling_ = false;
    running_ = false;
    lastValue = value();
    Place(fade.get(), lastValue);
}

void SliderEx::OnDisable() {
    running_ = false;
    Slider::OnDisable();
}

void SliderEx::Set(float input, bool notify) {
    Slider::Set(input, notify);
    if (!enabling_ && isActiveAndEnabled()) Tween();
}

void SliderEx::Tween() {
    // A change in mid-sequence starts from the leading bar's place, and both bars begin there.
    from_ = lastValue;
    to_ = value();
    elapsed_ = 0;
    running_ = true;
    // Shown at once, so that the fill, already moved by the base Set, is put back to the start
    // before the sequence runs.
    Show();
}

void SliderEx::Update() {
    if (!running_) return;
    elapsed_ += engine::Runtime::Current().deltaTime();
    Show();
}

void SliderEx::Show() {
    engine::Image* fill = FillImage();
    engine::Image* trail = fade.get();
    float s = fadeSpeed;
    // Written as a negation so that NaN is caught too; it also keeps the divisions below from
    // dividing by zero.
    if (!(s > 0)) {
        lastValue = to_;
        Place(fill, to_);
        Place(trail, to_);
        running_ = false;
        return;
    }
    float gap = std::fabs(to_ - from_);
    bool rise = to_ > from_;
    // First the leading bar's part at one speed, then the other bar's at its own.
    float firstSpeed = rise ? s : 2 * s;
    float secondSpeed = rise ? 2 * s : s;
    // Falling from 100 to 60 with s = 20, the fill drops at 40 a second for 1 s, then the trailing
    // bar at 20 a second for 2 s. At t = 2 the trailing bar stands at 80.
    double firstTime = gap / firstSpeed;
    double t = elapsed_;
    float moved = static_cast<float>(std::min<double>(gap, t * firstSpeed));
    lastValue = rise ? from_ + moved : from_ - moved;
    float second = from_;
    if (t >= firstTime) {
        // Set to `to_` itself, since from_ plus or minus the gap can miss it by rounding and the
        // equality test that ends the sequence would fail.
        lastValue = to_;
        float later = static_cast<float>(std::min<double>(gap, (t - firstTime) * secondSpeed));
        second = rise ? from_ + later : from_ - later;
        if (later >= gap) second = to_;
    }
    if (rise) {
        Place(trail, lastValue);
        Place(fill, second);
    } else {
        Place(fill, lastValue);
        Place(trail, second);
    }
    if (lastValue == to_ && second == to_) running_ = false;
}

engine::Image* SliderEx::FillImage() {
    if (!fillImage.get()) {
        if (engine::RectTransform* f = fillRect.get())
            fillImage = f->gameObject()->GetComponent<engine::Image>();
    }
    return fillImage.get();
}

void SliderEx::Place(engine::Image* image, float value) const {
    if (!image) return;
    float v = maxValue == minValue ? 0.0f : engine::Mathf::InverseLerp(minValue, maxValue, value);
    if (image->type == engine::Image::Type::Filled) {
        image->SetFillAmount(v);
        return;
    }
    engine::Vector2 mn{0, 0}, mx{1, 1};
    float& low = axis() == 0 ? mn.x : mn.y;
    float& high = axis() == 0 ? mx.x : mx.y;
    // At v = 0.25 a reversed bar spans 0.75 to 1, any other 0 to 0.25.
    if (reverseValue()) {
        low = 1 - v;
    } else {
        high = v;
    }
    image->rectTransform()->SetAnchors(mn, mx);
}

}  // namespace game
