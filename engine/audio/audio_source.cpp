/*
 * Starts clips as voices on the audio output and keeps a Playing record for each: one for the
 * source's own clip and a list for one-shots. Whether a sound still plays is worked out from its
 * start time and length on the unscaled clock, not asked of the backend. Each record also holds
 * the level last sent, which the end-of-frame FollowLevels compares with the current one.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
double Now() {
    return Runtime::Current().unscaledTime();
}
}  // namespace

float AudioSource::EffectiveGain(float volumeScale) const {
    if (mute) return 0.0f;
    // The scale is only kept from going negative, so it may raise the level: volume 0.5 with scale
    // 3 gives 1.5 before the group's gain.
    float level = std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    if (AudioMixerGroup* g = outputAudioMixerGroup.get()) level *= g->Gain();
    return level;
}

AudioSource::Playing AudioSource::StartVoice(AudioClip* c, float volumeScale, bool looping, bool oneShot) {
    auto& rt = Runtime::Current();
    AudioVoice v;
    v.clip = c->path();
    v.group = outputAudioMixerGroup.get() ? outputAudioMixerGroup->path() : std::string();
    v.source = gameObject() ? transform()->Path() : std::string();
    v.time = rt.unscaledTime();
    v.frame = rt.frameCount();
    // This leaves out the mixer's level, which only gain includes.
    v.volume = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    v.gain = EffectiveGain(volumeScale);
    v.loop = looping;
    v.oneShot = oneShot;
    v.asset = c;
    // The voice id is 0 until Start returns the real one; v.gain is stored as the level the
    // backend has, the baseline for later changes.
    Playing p{0, c, rt.unscaledTime(), c->length, looping, volumeScale, v.gain};
    auto& output = AudioOutput::Get();
    p.voice = output.Start(std::move(v));
    output.Follow(this);
    return p;
}

bool AudioSource::FollowLevels() {
    double now = Now();
    auto follow = [this](Playing& p) {
        float g = EffectiveGain(p.scale);
        // An unchanged level is not sent again, so a steady voice causes no backend calls.
        if (g == p.gain) return;
        p.gain = g;
        AudioOutput::Get().SetGain(p.voice, g);
    };
    bool playing = mainPlaying_ && !main_.Done(now);
    if (playing) follow(main_);
    // Ended one-shots go first, so no level is sent for a voice that is over.
    std::erase_if(oneShots_, [now](const Playing& p) { return p.Done(now); });
    for (auto& p : oneShots_)
        follow(p);
    return playing || !oneShots_.empty();
}

void AudioSource::Play() {
    AudioClip* c = clip.get();
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(fmt::format("Can not play a disabled audio source (\"{}\")", transform()->Path()));
        return;
    }
    // The old voice must be stopped before main_ is overwritten, as its id is held nowhere else.
    // One-shots play on.
    if (isPlaying()) AudioOutput::Get().Stop(main_.voice);
    main_ = StartVoice(c, 1.0f, loop, false);
    mainPlaying_ = true;
}

void AudioSource::Stop() {
    double now = Now();
    // Only sounds still playing are stopped (a source that never played needs no output).
    if (mainPlaying_ && !main_.Done(now)) AudioOutput::Get().Stop(main_.voice);
    mainPlaying_ = false;
    for (const auto& p : oneShots_) {
        if (!p.Done(now)) AudioOutput::Get().Stop(p.voice);
    }
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(fmt::format("Can not play a disabled audio source (\"{}\")", transform()->Path()));
        return;
    }
    double now = Now();
    // Dropping ended one-shots here keeps the list short between frames.
    std::erase_if(oneShots_, [now](const Playing& p) { return p.Done(now); });
    oneShots_.push_back(StartVoice(oneShot, volumeScale, false, true));
}

bool AudioSource::isPlaying() const {
    return mainPlaying_ && !main_.Done(Now());
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.0f;
    double t = Now() - main_.start;
    // Five seconds into a two-second loop gives 1. The length test avoids a division by zero,
    // which would give NaN.
    if (main_.loop && main_.length > 0) t = std::fmod(t, static_cast<double>(main_.length));
    return static_cast<float>(t);
}

int AudioSource::oneShotsPlaying() const {
    double now = Now();
    // The list is mutable so that this const count can drop ended entries first.
    std::erase_if(oneShots_, [now](const Playing& p) { return p.Done(now); });
    return static_cast<int>(oneShots_.size());
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip.get()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
