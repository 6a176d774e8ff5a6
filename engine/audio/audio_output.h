// Where sounds go: the runtime's audio output and its backend.
//
// Headless the backend is the recording one, which keeps every sound that was started (clip, group,
// time, volume) for tests to read:
//   auto& played = engine::AudioOutput::Get().recording()->played;
// The window may install a backend that plays the clips' samples.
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
};

// The null backend: nothing is heard; what was started and stopped is kept.
class RecordingAudioBackend : public AudioBackend {
public:
    std::vector<AudioVoice> played;
    std::vector<int64_t> stopped;

    void Play(const AudioVoice& voice) override { played.push_back(voice); }
    void Stop(int64_t voiceId) override { stopped.push_back(voiceId); }
    void Clear() {
        played.clear();
        stopped.clear();
    }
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

private:
    std::unique_ptr<AudioBackend> backend_;
    int64_t nextId_ = 1;
};

}  // namespace engine
