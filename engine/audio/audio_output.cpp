/*
 * Hands started sounds, stops and level changes to one replaceable backend, and refreshes the
 * levels of playing voices at the end of each frame. Start numbers a voice, and the source uses
 * that number in later Stop and SetGain calls. A source put on the list by Follow stays there
 * until its own FollowLevels reports that nothing plays.
 */
#include "engine/audio/audio_output.h"

#include "engine/audio/audio_source.h"

namespace engine {

void RecordingAudioBackend::SetGain(int64_t voiceId, float gain) {
    AudioGainChange change{voiceId, gain, 0, 0};
    // Without a runtime there is no clock, so the change is kept with time and frame 0.
    if (Runtime::Exists()) {
        change.time = Runtime::Current().unscaledTime();
        change.frame = Runtime::Current().frameCount();
    }
    gains.push_back(change);
}

std::vector<float> RecordingAudioBackend::GainsOf(int64_t voiceId) const {
    std::vector<float> out;
    for (const auto& v : played) {
        if (v.id == voiceId) out.push_back(v.gain);
    }
    for (const auto& g : gains) {
        if (g.voice == voiceId) out.push_back(g.gain);
    }
    return out;
}

AudioOutput::AudioOutput(Runtime& runtime) : backend_(std::make_unique<RecordingAudioBackend>()) {
    runtime.AddPhaseHook(Phase::EndOfFrame, [this] { FollowLevels(); });
}

AudioOutput::~AudioOutput() = default;

AudioOutput& AudioOutput::Get() {
    return Runtime::Current().Service<AudioOutput>();
}

void AudioOutput::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Null brings back a fresh recording backend, so backend_ is never null.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

int64_t AudioOutput::Start(AudioVoice voice) {
    // Ids begin at 1, which leaves 0 for "no voice"; Stop and SetGain ignore it.
    voice.id = nextId_++;
    backend_->Play(voice);
    return voice.id;
}

void AudioOutput::Stop(int64_t voiceId) {
    if (voiceId > 0) backend_->Stop(voiceId);
}

void AudioOutput::SetGain(int64_t voiceId, float gain) {
    if (voiceId > 0) backend_->SetGain(voiceId, gain);
}

void AudioOutput::Follow(AudioSource* source) {
    if (!source || source->followed_) return;
    source->followed_ = true;
    followed_.emplace_back(source);
}

void AudioOutput::FollowLevels() {
    size_t kept = 0;
    for (size_t i = 0; i < followed_.size(); ++i) {
        AudioSource* s = followed_[i].get();
        if (!s) continue;
        if (!s->FollowLevels()) {
            // Clearing the flag lets a later Follow list the source again.
            s->followed_ = false;
            continue;
        }
        followed_[kept++] = followed_[i];
    }
    followed_.erase(followed_.begin() + static_cast<std::ptrdiff_t>(kept), followed_.end());
}

}  // namespace engine
