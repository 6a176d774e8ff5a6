/*
 * Connects the two sound switches to the volumes in AudioManager and passes the comment and share
 * buttons on to their services. OnShow reads the volumes into the switches, and the switch methods
 * write them back. The registered methods receive their arguments as strings, so OnArg turns them
 * into a bool first.
 */
#include "ui/panels/setting_panel.h"

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "services/native/comment.h"
#include "services/native/share.h"
#include "world/presentation/audio_manager.h"
#include "world/presentation/sound_manager.h"

namespace game {

namespace {
// Only the exact text "true" means on. A missing argument or "True" counts as off.
bool OnArg(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == "true";
}
}  // namespace

ENGINE_REGISTRATION(SettingPanel) {
    engine::TypeRegistry::Get()
        .Component<SettingPanel>("SettingPanel")
        .Base<Vessmark::BaseUI>()
        .Field("miusc", &SettingPanel::miusc)
        .Field("sound", &SettingPanel::sound)
        .Method("MiuscSwtich", 1,
                [](SettingPanel& p, const std::vector<std::string>& a) { p.MiuscSwtich(OnArg(a)); })
        .Method("SoundSwtich", 1,
                [](SettingPanel& p, const std::vector<std::string>& a) { p.SoundSwtich(OnArg(a)); })
        .Method("OnComment", 0, [](SettingPanel& p, const std::vector<std::string>&) { p.OnComment(); })
        .Method("OnShare", 0, [](SettingPanel& p, const std::vector<std::string>&) { p.OnShare(); })
        .Method("Hide", 0, [](SettingPanel& p, const std::vector<std::string>&) { p.Hide(); });
}

void SettingPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    AudioManager* audio = AudioManager::Instance();
    // Compared with a small threshold and not with 0, so a leftover volume such as 0.005 shows as
    // off.
    if (TogglePro* t = miusc.get()) t->SetIsOn(audio->BackgroundVolme() > kAudible);
    if (TogglePro* t = sound.get()) t->SetIsOn(audio->EffectVolume() > kAudible);
}

void SettingPanel::MiuscSwtich(bool on) {
    AudioManager* audio = AudioManager::Instance();
    audio->SetVolume(on ? audio->GetDefaultVolume(AudioGroup::Background) : 0, AudioGroup::Background);
}

void SettingPanel::SoundSwtich(bool on) {
    AudioManager* audio = AudioManager::Instance();
    // The interface and effect groups have to change together, because OnShow sets this switch
    // from the effect volume alone.
    audio->SetVolume(on ? audio->GetDefaultVolume(AudioGroup::UI) : 0, AudioGroup::UI);
    audio->SetVolume(on ? audio->GetDefaultVolume(AudioGroup::Effect) : 0, AudioGroup::Effect);
}

void SettingPanel::OnComment() {
    Comment::Instance()->Send();
}

void SettingPanel::OnShare() {
    Share::Instance()->Send();
}

}  // namespace game
