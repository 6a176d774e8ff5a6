// A floating 3D text that rises, changes colour and goes away (damage and reward numbers).
//
// Popup(special), on real time so it plays the same while the game stands still: with `delay` above 0 the
// label is hidden and shown again `delay` seconds later; starting after `delay`, the label goes from local
// y 0 up to `high` in 0.2 s (back-out) and from white to (1, 1, 0.25) when special, else (1, 0.5, 0.25), in
// 0.3 s (quadratic-in); `delay` + `duration` seconds after the call the object is destroyed (autoDestroy)
// or switched off, a later Popup cancelling the pending switch-off. A new Popup first stops the label's
// running moves and colour changes.
// It plays Popup(false) when enabled (autoDestroy off, so a pooled text plays each time it is taken) or at
// start (autoDestroy on).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"

namespace game {

class PopupTextScript : public engine::Component {
public:
    bool autoDestroy = false;
    float delay = 0;
    float duration = 0.8f;
    engine::Handle<engine::TextMesh> LabelText;
    float high = 100;

    // Switches the object on, sets the label's text, then plays.
    void Popup(const std::string& text, bool special);
    void Popup(bool special);

    // The pending switch-off (autoDestroy off).
    engine::Tween _killTween;

protected:
    void OnEnable() override;
    void Start() override;

private:
    // The pending re-show of a label hidden for its delay.
    engine::Tween showTween_;
};

}  // namespace game
