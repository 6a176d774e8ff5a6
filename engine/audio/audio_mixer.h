// The audio mixer: a tree of groups with volumes in decibels, some of them exposed as named parameters.
//
// A mixer is the resource <path>.mixer.json:
//   {"groups": [{"path": "Master"}, {"path": "Master/Music", "volume": -6}, {"path": "Master/UI"}],
//    "exposed": [{"name": "MusicVolume", "group": "Master/Music"}]}
// Each group's parent is listed before it. A sound routed to a group is heard at the sum of the volumes
// on its path (in decibels; 0 dB is full level, -80 dB silence). An exposed parameter is its group's
// volume: SetFloat changes it (clamped to -80..20 dB), ClearFloat puts the mixer's value back. Entries that
// do not fit these rules are left out, each with an error on the log. The mixer is one object per path
// for the whole runtime, so every user sees the same parameter values.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"
#include "engine/resources/resources.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
public:
    AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string path, float volume);

    const std::string& name() const override { return name_; }
    // "Master/UI"
    const std::string& path() const { return path_; }
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    // Decibels.
    float volume() const { return volume_; }
    // The linear level of a sound routed here: its volume and its parents', from decibels.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
    std::string path_;
    std::string name_;
    float volume_;
    float initialVolume_;
};

class AudioMixer : public Asset {
public:
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    AudioMixer();
    ~AudioMixer() override;

    // Groups whose path is `subPath` or ends with "/" + `subPath`, in the mixer's order; every group for "".
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    AudioMixerGroup* FindGroup(std::string_view path) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Exposed parameters, in decibels; false when there is no such parameter (or the value is no number).
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    bool ClearFloat(std::string_view name);
    std::vector<std::string> exposedParameters() const;

    // Building (the loader, tests): false with the reason in `error` when the entry does not fit.
    bool AddGroup(std::string_view path, float volume, std::string* error = nullptr);
    bool Expose(std::string_view name, std::string_view groupPath, std::string* error = nullptr);

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
    };
    const Exposed* FindExposed(std::string_view name) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

// In templates a mixer group is {"mixer": "AudioMixer/Main", "group": "UI"}: the first group of that
// mixer matching the sub-path.
template <>
struct FieldCodec<Handle<AudioMixerGroup>> {
    static const char* Name() { return "mixer group"; }
    static void Read(Handle<AudioMixerGroup>& out, const Json& v, ReadContext& ctx);
    static Json Write(const Handle<AudioMixerGroup>& v, WriteContext& ctx);
};

}  // namespace engine
