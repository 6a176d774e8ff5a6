// The start-up screen: fills its bar over `loadingTime` seconds of game time, then opens the head-up
// display (layer 3, no mask) and destroys itself.
//
// Each frame while `t` is below `loadingTime` the bar shows t / loadingTime, then `t` grows by the frame's
// delta; the frame in which it reaches `loadingTime` completes, so the bar never shows 1. A loading time of
// 0 or less completes in the first frame. It completes once: a missing display template is an error line
// and the panel still goes.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class LoadingPanel : public Vessmark::BaseUI {
public:
    engine::Handle<engine::Slider> slider;
    float loadingTime = 5;
    float t = 0;
    // Drawn only.
    engine::Handle<engine::GameObject> mask;
    engine::Handle<engine::GameObject> fill;
    engine::Handle<engine::Text> openPanel;

    void OnComplete();

protected:
    void Update() override;

private:
    bool completed_ = false;
};

}  // namespace game
