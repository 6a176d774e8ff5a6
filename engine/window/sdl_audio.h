// Sound through SDL2 audio: the voices the sources start are mixed on SDL's audio thread (MixVoices,
// engine/audio/audio_mix.h) at the levels the game gives them, live (SetGain).
//
// Without an audio device the runtime keeps the recording backend: nothing is heard and the reason is
// logged once, as a warning. Game code never includes this (nor SDL); the window installs it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_output.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens SDL's default output device (the driver SDL picks, or $SDL_AUDIODRIVER); null with the reason
    // in `error` when there is none.
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(const AudioVoice& voice) override;
    void Stop(int64_t voiceId) override;
    void SetGain(int64_t voiceId, float gain) override;

    MixFormat format() const { return format_; }
    // Voices not yet played to their end.
    int voicesPlaying() const;
    // Output frames mixed so far (the device asks for them on its own thread).
    int64_t framesMixed() const;

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, uint8_t* stream, int bytes);
    void Fill(float* out, int frames);

    uint32_t device_ = 0;
    MixFormat format_;
    mutable std::mutex mutex_;
    std::vector<MixVoice> voices_;
    int64_t framesMixed_ = 0;
};

// Makes SDL audio the runtime's backend; false when there is no device (logged once per process, then
// the recording backend stays).
bool InstallSdlAudio(Runtime& runtime);

}  // namespace engine
