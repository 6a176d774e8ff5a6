/*
 * Holds a tree of volume groups, turns their decibels into gains and lets exposed parameters
 * change them by name. LoadMixer fills the mixer from JSON, groups first and exposed names second,
 * because a child needs its parent and a parameter its group to be there already. A bad entry is
 * logged and skipped while the rest still loads. The mixer owns the groups; parent links and
 * exposed entries are plain pointers to them. The codec at the end stores a reference to a group
 * as the mixer's path and the group's path.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

// Keeps the starting volume apart so that ClearFloat can return to it. The body reads `path_`,
// since the parameter has been moved from.
AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string path, float volume)
    : mixer_(mixer), parent_(parent), path_(std::move(path)), volume_(volume), initialVolume_(volume) {
    auto slash = path_.rfind('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// Adding decibels up to the root equals multiplying the gains: -6 in a group and -14 in its parent
// make -20, a gain of 0.1. The floor is tested on the sum and gives exact silence, where the power
// alone would leave a small remainder.
float AudioMixerGroup::Gain() const {
    float db = 0;
    for (const AudioMixerGroup* g = this; g; g = g->parent_)
        db += g->volume_;
    if (db <= AudioMixer::kMinDecibels) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

// Matches whole path segments at the end: "Music" finds "Master/Music", but "sic" does not,
// because the character before the match must be a slash. The size test comes first to keep that
// index in range. An empty sub-path returns every group, in the order they were added.
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (const auto& g : groups_) {
        const std::string& p = g->path();
        bool match =
            subPath.empty() || p == subPath ||
            (p.size() > subPath.size() && p.ends_with(subPath) && p[p.size() - subPath.size() - 1] == '/');
        if (match) out.push_back(g.get());
    }
    return out;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view path) const {
    for (const auto& g : groups_) {
        if (g->path() == path) return g.get();
    }
    return nullptr;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
    for (const auto& e : exposed_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const Exposed* e = FindExposed(name);
    // NaN is refused because std::clamp would pass it through into the gain. Infinities are
    // clamped to the limits.
    if (!e || std::isnan(decibels)) return false;
    e->group->volume_ = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    return true;
}

// On an unknown name `decibels` is left untouched.
bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    decibels = e->group->volume_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    // Goes back to the volume the group was created with, which need not be 0.
    e->group->volume_ = e->group->initialVolume_;
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const auto& e : exposed_)
        out.push_back(e.name);
    return out;
}

// Groups must arrive parent first: "Master", then "Master/Music". The first one can have no slash,
// as its parent would not be found, and any later one without a slash is refused, which leaves a
// single root. A refused group changes nothing in the mixer.
bool AudioMixer::AddGroup(std::string_view path, float volume, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Rejects "/A", "A/" and "A//B", so that no segment is empty and the text before the last
    // slash is the parent's path.
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string_view::npos)
        return fail(fmt::format("\"{}\" is no group path", path));
    if (FindGroup(path)) return fail(fmt::format("group \"{}\" is listed twice", path));
    if (!std::isfinite(volume)) return fail(fmt::format("group \"{}\" has no volume", path));
    AudioMixerGroup* parent = nullptr;
    auto slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        parent = FindGroup(path.substr(0, slash));
        if (!parent) return fail(fmt::format("group \"{}\" comes before its parent", path));
    } else if (!groups_.empty()) {
        return fail(fmt::format("group \"{}\": a mixer has one root group", path));
    }
    // The clamped value also becomes the volume that ClearFloat restores.
    groups_.push_back(std::make_unique<AudioMixerGroup>(this, parent, std::string(path),
                                                        std::clamp(volume, kMinDecibels, kMaxDecibels)));
    return true;
}

// Keeps names and groups one to one, so two parameters can never overwrite each other's volume.
bool AudioMixer::Expose(std::string_view name, std::string_view groupPath, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (name.empty()) return fail("an exposed parameter needs a name");
    if (FindExposed(name)) return fail(fmt::format("parameter \"{}\" is exposed twice", name));
    AudioMixerGroup* g = FindGroup(groupPath);
    if (!g) return fail(fmt::format("parameter \"{}\": no group \"{}\"", name, groupPath));
    for (const auto& e : exposed_) {
        if (e.group == g)
            return fail(
                fmt::format("parameter \"{}\": group \"{}\" is exposed as \"{}\"", name, groupPath, e.name));
    }
    // The pointer stays good as more groups are added: the list holds unique_ptrs, so its growth
    // moves the pointers and not the groups.
    exposed_.push_back({std::string(name), g});
    return true;
}

namespace {
std::unique_ptr<Asset> LoadMixer(Resources& r, std::string_view path) {
    auto file = r.Locate(path, {".mixer.json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    // A file that cannot be read is parsed as empty text, which is not JSON, and so ends in the
    // same error as malformed content.
    auto j = Json::parse(text ? *text : std::string(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError(fmt::format("Audio mixer '{}' is not a JSON object", path));
        return nullptr;
    }
    auto mixer = std::make_unique<AudioMixer>();
    auto report = [&](const std::string& why) {
        Debug::LogError(fmt::format("Audio mixer '{}': {}", path, why));
    };
    for (const auto& g : j.value("groups", Json::array())) {
        std::string error;
        if (!g.is_object() || !g.contains("path") || !g["path"].is_string()) {
            report("a group needs a \"path\": " + g.dump());
            continue;
        }
        // Without a "volume" the group sits at 0 dB and leaves the level of its parent unchanged.
        float volume = 0;
        if (auto v = g.find("volume"); v != g.end()) {
            if (!v->is_number()) {
                report(
                    fmt::format("group \"{}\": \"volume\" must be a number", g["path"].get<std::string>()));
                // Skipping a group also costs its children, which AddGroup then refuses for want
                // of a parent.
                continue;
            }
            volume = v->get<float>();
        }
        if (!mixer->AddGroup(g["path"].get<std::string>(), volume, &error)) report(error);
    }
    for (const auto& e : j.value("exposed", Json::array())) {
        std::string error;
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("group") ||
            !e["group"].is_string()) {
            report("an exposed parameter needs a \"name\" and a \"group\": " + e.dump());
            continue;
        }
        if (!mixer->Expose(e["name"].get<std::string>(), e["group"].get<std::string>(), &error))
            report(error);
    }
    return mixer;
}

const bool kMixerLoader = (Resources::RegisterDefaultLoader(typeid(AudioMixer), LoadMixer), true);
}  // namespace

void FieldCodec<Handle<AudioMixerGroup>>::Read(Handle<AudioMixerGroup>& out, const Json& v,
                                               ReadContext& ctx) {
    // Cleared first, so a null value, or an exception below, leaves no old group behind.
    out = nullptr;
    if (v.is_null()) return;
    if (!v.is_object() || !v.contains("mixer") || !v["mixer"].is_string() || !v.contains("group") ||
        !v["group"].is_string()) {
        detail::CodecError("{\"mixer\": path, \"group\": sub-path}", v);
    }
    std::string path = v["mixer"].get<std::string>();
    auto* mixer = static_cast<AudioMixer*>(ctx.LoadAsset(typeid(AudioMixer), path));
    if (!mixer) throw Exception("missing audio mixer \"" + path + "\"");
    auto groups = mixer->FindMatchingGroups(v["group"].get<std::string>());
    if (groups.empty())
        throw Exception(
            fmt::format("no group \"{}\" in the audio mixer \"{}\"", v["group"].get<std::string>(), path));
    // When several groups fit the sub-path, the one listed first in the mixer wins: "Music" takes
    // whichever of "Master/Music" and "Master/Menu/Music" comes earlier.
    out = groups.front();
}

// Writes the full group path even if a shorter sub-path was read. An empty handle becomes null,
// which Read accepts.
Json FieldCodec<Handle<AudioMixerGroup>>::Write(const Handle<AudioMixerGroup>& v, WriteContext&) {
    AudioMixerGroup* g = v.get();
    if (!g) return nullptr;
    return Json{{"mixer", g->audioMixer()->path()}, {"group", g->path()}};
}

}  // namespace engine
