/*
 * Starts the tutorial sequences not yet completed, and removes the panel when none is left to run.
 * The flag hasGuides carries the outcome from the delayed coroutine to the frame update.
 */
#include "ui/guide/guide_panel.h"

#include "data/save/player_data.h"
#include "engine/core/registry.h"

ENGINE_REGISTRATION(GuidePanel) {
    using game::GuidePanel;
    auto& r = engine::TypeRegistry::Get();
    r.Record<GuidePanel::KeyValue>("GuidePanel.KeyValue")
        .Field("type", &GuidePanel::KeyValue::type)
        .Field("guide", &GuidePanel::KeyValue::guide);
    r.Component<GuidePanel>("GuidePanel")
        .Base<Vessmark::BaseUI>()
        .Field("guides", &GuidePanel::guides)
        .Field("hasGuides", &GuidePanel::hasGuides);
}

namespace game {

void GuidePanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // Set before the delay begins, or Update would destroy the panel while SwitchOn still waits.
    hasGuides = true;
    StopCoroutine(switchOn_);
    switchOn_ = StartCoroutine(SwitchOn());
}

engine::Coroutine GuidePanel::SwitchOn() {
    co_await engine::WaitForSeconds(kSwitchOnDelay);
    hasGuides = false;
    const int mask = PlayerData::Instance().GetGuides();
    for (const KeyValue& entry : guides) {
        // An entry of type None has no bit to find, so it is switched on at each show.
        if (HasGuide(mask, entry.type)) continue;
        if (engine::GameObject* host = entry.guide.get()) {
            host->SetActive(true);
            hasGuides = true;
        }
    }
}

void GuidePanel::Update() {
    if (hasGuides || destroying_) return;
    destroying_ = true;
    DestroySelf();
}

}  // namespace game
