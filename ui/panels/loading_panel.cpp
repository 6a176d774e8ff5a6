/*
 * Advances a timed loading bar from Update and, when the time is up, swaps the panel for the main
 * display through OnComplete.
 */
#include "ui/panels/loading_panel.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(LoadingPanel) {
    engine::TypeRegistry::Get()
        .Component<LoadingPanel>("LoadingPanel")
        .Base<Vessmark::BaseUI>()
        .Field("slider", &LoadingPanel::slider)
        .Field("loadingTime", &LoadingPanel::loadingTime)
        .Field("t", &LoadingPanel::t)
        .Field("mask", &LoadingPanel::mask)
        .Field("fill", &LoadingPanel::fill)
        .Field("openPanel", &LoadingPanel::openPanel);
}

void LoadingPanel::Update() {
    if (completed_) return;
    // Without a positive loading time the bar has nothing to fill: open the display at once.
    if (loadingTime <= 0) {
        OnComplete();
        return;
    }
    if (t >= loadingTime) return;
    // The bar is set before the time grows, so it starts at 0; with a loadingTime of 5, a `t` of 4
    // shows 0.8.
    if (engine::Slider* s = slider.get()) s->SetValue(t / loadingTime);
    t += engine::Time::deltaTime();
    if (t >= loadingTime) OnComplete();
}

void LoadingPanel::OnComplete() {
    if (completed_) return;
    // Set before the display opens, so a repeated call, or an Update before the panel is
    // destroyed, cannot open it twice.
    completed_ = true;
    Panels::Show("HUDPanel", 3, false, true);
    DestroySelf();
}

}  // namespace game
