// Where sounds go: the runtime's audio output and its backend.
//
// Headless the backend is the recording one, which keeps every sound that was started (clip, group,
// time, volume) for tests to read:
//   auto& played = engine::AudioOutput::Get().recording()->played;
// The window installs a backend that plays the clips' samples (engine/window/sdl_audio.h).
//
// Live levels: a playing voice follows its source. At the end of every frame (the Phase::EndOfFrame
// hooks) each source with voices still playing works out their level again (its volume, mute and its
// mixer group's level through the group's parents) and hands each changed one to the backend
// (SetGain); the recording keeps every change. A change made and undone within one frame is not seen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioClip;
class AudioSource;

// One started sound.
struct AudioVoice {
    int64_t id = 0;
    std::string clip;    // the clip's resource path
    std::string group;   // the mixer group's path, "" when the source has none
    std::string source;  // the source's object path
    double time = 0;     // real seconds since start-up
    uint64_t frame = 0;
    float volume = 1;  // the source's volume times the one-shot scale (0 when muted)
    float gain = 1;    // that volume times the mixer's level for the group at the start
    bool loop = false;
    bool oneShot = false;
    Handle<AudioClip> asset;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioVoice& voice) = 0;
    virtual void Stop(int64_t voiceId) = 0;
    // A playing voice's new linear level (what AudioVoice::gain was at its start).
    virtual void SetGain(int64_t voiceId, float gain) = 0;
};

// One level change of a playing voice, as recorded.
struct AudioGainChange {
    int64_t voice = 0;
    float gain = 0;
    double time = 0;  // real seconds since start-up
    uint64_t frame = 0;
};

// The null backend: nothing is heard; what was started, stopped and changed is kept.
class RecordingAudioBackend : public AudioBackend {
public:
    std::vector<AudioVoice> played;
    std::vector<int64_t> stopped;
    std::vector<AudioGainChange> gains;

    void Play(const AudioVoice& voice) override { played.push_back(voice); }
    void Stop(int64_t voiceId) override { stopped.push_back(voiceId); }
    void SetGain(int64_t voiceId, float gain) override;
    void Clear() {
        played.clear();
        stopped.clear();
        gains.clear();
    }
    // The recorded levels of one voice, in order (its start level first).
    std::vector<float> GainsOf(int64_t voiceId) const;
};

class AudioOutput : public RuntimeService {
public:
    explicit AudioOutput(Runtime& runtime);
    ~AudioOutput() override;

    static AudioOutput& Get();

    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The recording backend when it is the one in use, else null.
    RecordingAudioBackend* recording() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

    // Gives the voice its id and hands it to the backend.
    int64_t Start(AudioVoice voice);
    void Stop(int64_t voiceId);
    void SetGain(int64_t voiceId, float gain);

    // A source with playing voices, whose levels are followed until it has none (sources call it).
    void Follow(AudioSource* source);
    // Hands every changed level to the backend; the end-of-frame hook runs it.
    void FollowLevels();

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Handle<AudioSource>> followed_;
    int64_t nextId_ = 1;
};

}  // namespace engine
