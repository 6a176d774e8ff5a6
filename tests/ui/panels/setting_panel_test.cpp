// The settings panel on its real template: the switches follow the volumes at show, their changes set the
// groups, and setting a switch to the state it has changes nothing.
#include "ui/panels/setting_panel.h"

#include <gtest/gtest.h>

#include "tests/ui/panels/popup_fixture.h"
#include "world/presentation/audio_manager.h"
#include "world/presentation/sound_manager.h"

namespace {

using game::AudioGroup;
using game::SettingPanel;

class SettingPanelTest : public testing_support::PopupTest {
protected:
    SettingPanelTest() { Frame(1); }
    static game::AudioManager* Audio() { return game::AudioManager::Instance(); }
    SettingPanel* Show() { return Open<SettingPanel>("SettingPanel", 4, true); }
    // The switch's looks: its "True" child while on, its "False" child while off.
    static bool LooksOn(const game::TogglePro* t) {
        return t->_true->activeSelf() && !t->_false->activeSelf();
    }
    static bool LooksOff(const game::TogglePro* t) {
        return !t->_true->activeSelf() && t->_false->activeSelf();
    }
};

TEST_F(SettingPanelTest, TheSwitchesShowWhetherTheVolumesAreAboveOneHundredth) {
    const std::pair<float, bool> rows[] = {{0.01f, false}, {0.011f, true}, {0, false}, {0.8f, true}};
    for (const auto& [volume, on] : rows) {
        SCOPED_TRACE(volume);
        Audio()->SetVolume(volume, AudioGroup::Background);
        Audio()->SetVolume(volume, AudioGroup::Effect);
        SettingPanel* panel = Show();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->miusc->isOn(), on);
        EXPECT_EQ(panel->sound->isOn(), on);
        EXPECT_TRUE(on ? LooksOn(panel->miusc.get()) : LooksOff(panel->miusc.get()));
        EXPECT_TRUE(on ? LooksOn(panel->sound.get()) : LooksOff(panel->sound.get()));
        panel->Hide();
    }
}

TEST_F(SettingPanelTest, SoundOffSilencesBothGroupsAndOnRestoresTheirDefaults) {
    Audio()->SetVolume(0.3f, AudioGroup::UI);
    Audio()->SetVolume(0.5f, AudioGroup::Effect);
    SettingPanel* panel = Show();
    ASSERT_TRUE(panel->sound->isOn());
    // Shown on, already on: nothing fired, the custom values stand.
    EXPECT_FLOAT_EQ(Audio()->UIVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Audio()->EffectVolume(), 0.5f);
    panel->sound->SetIsOn(false);
    EXPECT_EQ(Audio()->UIVolume(), 0);
    EXPECT_EQ(Audio()->EffectVolume(), 0);
    EXPECT_TRUE(LooksOff(panel->sound.get()));
    panel->sound->SetIsOn(true);
    EXPECT_FLOAT_EQ(Audio()->UIVolume(), 0.8f);
    EXPECT_FLOAT_EQ(Audio()->EffectVolume(), 0.8f);
    EXPECT_TRUE(LooksOn(panel->sound.get()));
}

TEST_F(SettingPanelTest, MusicOffAndOnAndAStateSetAgainFiresNothing) {
    Audio()->SetVolume(0.4f, AudioGroup::Background);
    SettingPanel* panel = Show();
    panel->miusc->SetIsOn(true);  // its state already
    EXPECT_FLOAT_EQ(Audio()->BackgroundVolme(), 0.4f);
    panel->miusc->SetIsOn(false);
    EXPECT_EQ(Audio()->BackgroundVolme(), 0);
    panel->miusc->SetIsOn(false);
    EXPECT_EQ(Audio()->BackgroundVolme(), 0);
    panel->miusc->SetIsOn(true);
    EXPECT_FLOAT_EQ(Audio()->BackgroundVolme(), 0.8f);
    EXPECT_FLOAT_EQ(Audio()->UIVolume(), Audio()->GetDefaultVolume(AudioGroup::UI));
}

TEST_F(SettingPanelTest, AShowWithTheMusicSilentTurnsTheSwitchOffAndAppliesItsRule) {
    // The template's switches are on: a silent music group turns it off at show, which sets it to 0 again.
    Audio()->SetVolume(0.005f, AudioGroup::Background);
    SettingPanel* panel = Show();
    EXPECT_FALSE(panel->miusc->isOn());
    EXPECT_EQ(Audio()->BackgroundVolme(), 0);
}

}  // namespace
