#include "engine/audio/audio_output.h"

namespace engine {

AudioOutput::AudioOutput(Runtime&) : backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioOutput::~AudioOutput() = default;

AudioOutput& AudioOutput::Get() {
    return Runtime::Current().Service<AudioOutput>();
}

void AudioOutput::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

int64_t AudioOutput::Start(AudioVoice voice) {
    voice.id = nextId_++;
    backend_->Play(voice);
    return voice.id;
}

void AudioOutput::Stop(int64_t voiceId) {
    if (voiceId > 0) backend_->Stop(voiceId);
}

}  // namespace engine
