// The audio types known to templates and resources.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"

ENGINE_REGISTRATION(Audio) {
    using namespace engine;
    auto& reg = TypeRegistry::Get();
    reg.AssetType<AudioClip>("AudioClip");
    reg.AssetType<AudioMixer>("AudioMixer");
    // The quoted strings are the keys templates use, so renaming one breaks the templates that
    // hold it, while the C++ member can be renamed freely; "output" already differs from its
    // member. Play and Stop are callable by name and ignore their argument list.
    reg.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("output", &AudioSource::outputAudioMixerGroup)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Method("Play", 0, [](AudioSource& s, const std::vector<std::string>&) { s.Play(); })
        .Method("Stop", 0, [](AudioSource& s, const std::vector<std::string>&) { s.Stop(); });
}
