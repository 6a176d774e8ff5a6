/*
 * Sets up the mixer and two sound sources, and keeps three volumes in step with the mixer and the
 * saved preferences. Init must run before Start, since Start applies the saved values through
 * SetVolume, which does nothing until a mixer is set. Later volume changes take the same path,
 * while playing goes straight to one of the sources.
 */
#include "world/presentation/audio_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/save/player_prefs.h"
#include "world/presentation/sound_manager.h"

namespace game {

namespace {
// Each text is both the preference key and the mixer's parameter name, so changing one loses the
// saved volume and needs the same change in the mixer.
constexpr const char* kEffectKey = "EffectVolume";
constexpr const char* kUiKey = "UiVolume";
constexpr const char* kBackgroundKey = "BackgroundVolume";
}  // namespace

SoundManager* AudioManager::Instance() {
    // Every manager is a SoundManager: AudioManager itself is never made.
    return static_cast<SoundManager*>(MonoSingleton<AudioManager>::Instance());
}

AudioManager* AudioManager::NewInstance() {
    return NewUnderSuperManager<SoundManager>();
}

void AudioManager::Init() {
    if (!mixer) {
        mixer = engine::Resources::Load<engine::AudioMixer>(kMixerPath);
        if (!mixer)
            engine::Debug::LogError(
                fmt::format("AudioManager: no audio mixer \"{}\"; the volumes cannot be set", kMixerPath));
    }
    if (!uiEffectTeller) uiEffectTeller = gameObject()->AddComponent<engine::AudioSource>();
    if (!backgroundTeller) backgroundTeller = gameObject()->AddComponent<engine::AudioSource>();
    Route(uiEffectTeller.get(), "UI");
    Route(backgroundTeller.get(), "Master/Background");
    // These only fill the fields; this class sends the mixer no level until Start calls SetVolume.
    curUI = uiVolume;
    curEffect = effectVolume;
    curBackground = backgroundVolme;
}

void AudioManager::Route(engine::AudioSource* source, const char* group) {
    engine::AudioMixer* m = mixer.get();
    // Init has already reported a missing mixer, so this stays quiet and leaves the source's group
    // as it was.
    if (!m || !source) return;
    auto groups = m->FindMatchingGroups(group);
    if (groups.empty()) {
        source->outputAudioMixerGroup = nullptr;
        engine::Debug::LogError(fmt::format(
            "AudioManager: the audio mixer \"{}\" has no group \"{}\"; that source plays unrouted", m->path(),
            group));
        return;
    }
    source->outputAudioMixerGroup = groups.front();
}

void AudioManager::Start() {
    auto& prefs = engine::PlayerPrefs::Get();
    // SetVolume also writes the value back, so with a mixer the first launch stores the defaults;
    // a default changed later has no effect where a value is saved.
    SetVolume(prefs.GetFloat(kEffectKey, effectVolume), AudioGroup::Effect);
    SetVolume(prefs.GetFloat(kUiKey, uiVolume), AudioGroup::UI);
    SetVolume(prefs.GetFloat(kBackgroundKey, backgroundVolme), AudioGroup::Background);
}

void AudioManager::SetVolume(float value, AudioGroup group) {
    engine::AudioMixer* m = mixer.get();
    // Returns before anything is stored: without a mixer the current volume and the preference
    // keep their old values.
    if (!m) return;
    float v = std::clamp(value, 0.0f, 1.0f);
    // 0 gives -50 dB: faint, not silent, as the game has always sounded.
    float decibels = (v - 1.0f) * 50.0f;
    // The field and the preference keep the 0..1 value; only the mixer gets decibels. So 1.3 is
    // clamped to 1 and gives 0 dB, 0.8 gives -10 dB and 0.5 gives -25 dB.
    auto apply = [&](float& current, const char* key) {
        current = v;
        m->SetFloat(key, decibels);
        engine::PlayerPrefs::Get().SetFloat(key, v);
    };
    switch (group) {
        case AudioGroup::Effect:
            apply(curEffect, kEffectKey);
            break;
        case AudioGroup::UI:
            apply(curUI, kUiKey);
            break;
        case AudioGroup::Background:
            apply(curBackground, kBackgroundKey);
            break;
        case AudioGroup::All:
            SetVolume(v, AudioGroup::Effect);
            SetVolume(v, AudioGroup::UI);
            SetVolume(v, AudioGroup::Background);
            break;
    }
}

float AudioManager::GetDefaultVolume(AudioGroup group) const {
    switch (group) {
        case AudioGroup::Background:
            return backgroundVolme;
        case AudioGroup::Effect:
            return effectVolume;
        case AudioGroup::UI:
            return uiVolume;
        case AudioGroup::All:
            break;
    }
    // All has no single default. Do not pass this -1 on to SetVolume, which would clamp it to 0.
    return -1;
}

void AudioManager::PlayOneShot(engine::AudioClip* clip) {
    engine::AudioSource* s = uiEffectTeller.get();
    if (clip && s) s->PlayOneShot(clip);
}

void AudioManager::PlayOneShot(engine::AudioClip* clip, float volume) {
    engine::AudioSource* s = uiEffectTeller.get();
    if (clip && s) s->PlayOneShot(clip, volume);
}

void AudioManager::PlayBGaudio(engine::AudioClip* clip, bool loop) {
    engine::AudioSource* s = backgroundTeller.get();
    if (!s) return;
    s->clip = clip;
    s->loop = loop;
    // Without a clip the source holds none, so nothing of the last one goes on.
    if (!clip) {
        s->Stop();
        return;
    }
    s->Play();
}

}  // namespace game
