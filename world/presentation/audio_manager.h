// The game's sound: three volumes (effects, interface, music), each kept as a preference and applied to
// an exposed parameter of the game's mixer in decibels; one source for interface and effect one-shots
// and one for music.
//
// Contract:
// - The manager in the scene is a SoundManager (sound_manager.h); AudioManager::Instance() finds it, or
//   makes one on a new object under "SuperManager" (every clip look-up relies on one being there).
// - Init (when it becomes the instance): the mixer "AudioMixer/M_O_AudioMixer" unless the scene set one
//   (none: an error naming it, and SetVolume does nothing); the two sources added to its object unless
//   set; the one-shot source routed to the mixer's first group matching "UI", the music source to the
//   first matching "Master/Background" (a mixer without such a group leaves that source unrouted, with
//   one error naming the group); the current volumes start at the three defaults.
// - Start: the saved "EffectVolume", "UiVolume", "BackgroundVolume" (the defaults on a first launch)
//   applied in that order.
// - SetVolume(v, group): v clamped to 0..1, the level (v - 1) x 50 dB, so 0 is -50 dB: faint, not
//   silent (kept so, as the game has always sounded). All sets the three groups in turn.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "foundation/utility/singleton.h"

namespace game {

enum class AudioGroup { All = 0, Background = 1, Effect = 2, UI = 3 };

class SoundManager;

class AudioManager : public MonoSingleton<AudioManager> {
public:
    // The scene's manager, else a new SoundManager under "SuperManager".
    static SoundManager* Instance();
    // What Instance makes when the scenes hold none.
    static AudioManager* NewInstance();

    // Defaults, 0..1.
    float uiVolume = 0.8f;
    float effectVolume = 0.8f;
    float backgroundVolme = 0.8f;
    engine::Handle<engine::AudioMixer> mixer;
    engine::Handle<engine::AudioSource> uiEffectTeller;
    engine::Handle<engine::AudioSource> backgroundTeller;
    // Current volumes, 0..1 (-1 until Init).
    float curUI = -1;
    float curEffect = -1;
    float curBackground = -1;

    static constexpr const char* kMixerPath = "AudioMixer/M_O_AudioMixer";

    void SetVolume(float value, AudioGroup group);
    // Background, Effect, UI: that default; All: -1.
    float GetDefaultVolume(AudioGroup group) const;
    float EffectVolume() const { return curEffect; }
    float UIVolume() const { return curUI; }
    float BackgroundVolme() const { return curBackground; }

    // Once on the one-shot source at its volume; nothing without a clip or the source.
    void PlayOneShot(engine::AudioClip* clip);
    // Once on the one-shot source at its volume times `volume`.
    void PlayOneShot(engine::AudioClip* clip, float volume);
    // The music source's clip and loop flag, then Play.
    void PlayBGaudio(engine::AudioClip* clip, bool loop);

protected:
    void Init() override;
    void Start() override;

private:
    // Only the scene form is made, so that every manager is a SoundManager.
    friend class SoundManager;
    AudioManager() = default;

    void Route(engine::AudioSource* source, const char* group);
};

}  // namespace game
