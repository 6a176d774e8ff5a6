// The music and sound switches and the store-review and share buttons (layer 4, mask, opened by the
// head-up display's settings button). It keeps no state: the volumes live in the audio manager.
//
// Show: `miusc` on exactly when the music volume is above 0.01, `sound` exactly when the effect volume is.
// The template binds the switches' value-change lists to MiuscSwtich and SoundSwtich, so a switch whose
// state changes at show applies its rule then; setting a switch to the state it has fires nothing.
// MiuscSwtich: the music group at its default when on, else 0. SoundSwtich: the interface and effect groups
// both at their defaults when on (not at earlier values), else 0. OnComment: the store page; OnShare: the
// share sheet.
#pragma once

#include <any>

#include "foundation/framework/base_ui.h"
#include "ui/widgets/toggle_pro.h"

namespace game {

class SettingPanel : public Vessmark::BaseUI {
public:
    static constexpr float kAudible = 0.01f;

    engine::Handle<TogglePro> miusc;
    engine::Handle<TogglePro> sound;

    void OnShow(const std::any& arg) override;
    void MiuscSwtich(bool on);
    void SoundSwtich(bool on);
    void OnComment();
    void OnShare();
};

}  // namespace game
