// A component that plays clips, routed to a mixer group.
//
// Template form: {"type": "AudioSource", "fields": {"clip": {"res": "Audio/Click"},
//     "output": {"mixer": "AudioMixer/Main", "group": "UI"}, "volume": 0.8, "loop": false,
//     "playOnAwake": true, "mute": false}}
// Clips play on real time (the time scale does not slow them). A clip that does not loop stops playing
// after its length; one-shots play beside the source's own clip and never change isPlaying.
// Switching the source off stops everything it plays. What plays follows the source's volume and mute
// and its group's level from the end of the frame they change in (engine/audio/audio_output.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    Handle<AudioClip> clip;
    Handle<AudioMixerGroup> outputAudioMixerGroup;
    // 0..1; values outside are clamped when a sound starts.
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    // Plays `clip` from its start (stopping what it played before). Nothing without a clip; a warning
    // when the source is switched off.
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Plays a clip once beside the source's own, at volume x `volumeScale`. Nothing for a null clip.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    // Seconds into the playing clip (wrapped for a loop), 0 when not playing.
    float time() const;
    int oneShotsPlaying() const;
    // The linear level a sound started now would have: volume, mute and the mixer group's level.
    float EffectiveGain(float volumeScale = 1.0f) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioOutput;
    struct Playing {
        int64_t voice = 0;
        Handle<AudioClip> clip;
        double start = 0;
        float length = 0;
        bool loop = false;
        float scale = 1;  // the one-shot's volume scale
        float gain = 0;   // the level the backend has
        bool Done(double now) const { return !clip.get() || (!loop && now - start >= length); }
    };
    Playing StartVoice(AudioClip* c, float volumeScale, bool looping, bool oneShot);
    // Hands the changed levels of what still plays to the output; false when nothing plays.
    bool FollowLevels();

    Playing main_;
    bool mainPlaying_ = false;
    bool followed_ = false;
    mutable std::vector<Playing> oneShots_;
};

}  // namespace engine
