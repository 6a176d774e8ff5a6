/*
 * Plays voices through an SDL device by sharing one list between two threads. Play, Stop and
 * SetGain edit voices_ from the caller's side, while SDL's audio thread enters through Callback
 * and mixes the same list in Fill; mutex_ guards the list and the frame count. format_ has no
 * lock, so Open sets it before the device starts.
 */
#include "engine/window/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<SdlAudioBackend> {
        if (error) *error = fmt::format("{}: {}", what, SDL_GetError());
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio");
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // The device may answer with another rate or channel count, such as 48000 Hz mono, and the mix
    // follows it. The sample format may not change, because Fill writes floats.
    backend->device_ = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (backend->device_ == 0) {
        // The message is built before the subsystem is shut down, while SDL's error text still
        // belongs to the failed open.
        auto result = fail("no audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    backend->format_ = {have.freq, have.channels};
    // SDL opens devices paused; this starts the callbacks, so the backend must be complete by now.
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    // Closing stops the callbacks, so none can touch the list or the mutex once the members are
    // destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    int channels = std::max(backend->format_.channels, 1);
    // A buffer of 8192 bytes in stereo is 8192 / 4 / 2 = 1024 frames.
    backend->Fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)) / channels);
}

void SdlAudioBackend::Fill(float* out, int frames) {
    std::lock_guard lock(mutex_);
    MixVoices(voices_, out, frames, format_);
    std::erase_if(voices_, [](const MixVoice& v) { return v.finished; });
    framesMixed_ += frames;
}

void SdlAudioBackend::Play(const AudioVoice& voice) {
    // Clips stay loaded while the runtime runs, and the runtime ends its services (this one) first.
    const AudioClip* clip = voice.asset.get();
    if (!clip || clip->data.empty() || clip->channels <= 0) return;
    MixVoice v;
    v.id = voice.id;
    v.samples = clip->data.data();
    v.channels = clip->channels;
    // data holds interleaved samples: 88200 of them in stereo are 44100 frames.
    v.frames = static_cast<int64_t>(clip->data.size()) / clip->channels;
    v.frequency = clip->frequency;
    v.loop = voice.loop;
    v.gain = v.applied = voice.gain;
    std::lock_guard lock(mutex_);
    voices_.push_back(v);
}

void SdlAudioBackend::Stop(int64_t voiceId) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voiceId](const MixVoice& v) { return v.id == voiceId; });
}

void SdlAudioBackend::SetGain(int64_t voiceId, float gain) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (v.id == voiceId) v.gain = gain;
    }
}

int SdlAudioBackend::voicesPlaying() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

int64_t SdlAudioBackend::framesMixed() const {
    std::lock_guard lock(mutex_);
    return framesMixed_;
}

bool InstallSdlAudio(Runtime& runtime) {
    static std::atomic<bool> reported{false};
    std::string error;
    auto backend = SdlAudioBackend::Open(&error);
    if (!backend) {
        // exchange returns the old value, so just the first failure finds false and logs.
        if (!reported.exchange(true))
            Debug::LogWarning(fmt::format("No sound: {}; sounds are recorded, not heard", error));
        return false;
    }
    runtime.Service<AudioOutput>().SetBackend(std::move(backend));
    return true;
}

}  // namespace engine
