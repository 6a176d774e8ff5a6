/*
 * Keeps the preferences as typed values in an in-memory map and mirrors the whole map to one JSON
 * file. Construction fills the map from disk, and each later change only edits the map and sets
 * dirty_. Save turns the map into text on the calling thread and gives that text to SaveWriter, so
 * no other thread touches the map. The outcome comes back through the shared failing_ flag, which
 * SaveAndWait reads to decide whether the values must be sent again.
 */
#include "engine/save/player_prefs.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/save/save_writer.h"

namespace engine {

ENGINE_REGISTRATION(PlayerPrefs) {
    Runtime::AddModuleInstaller([](Runtime& rt) { rt.Service<PlayerPrefs>(); });
}

PlayerPrefs::PlayerPrefs(Runtime& runtime)
    : runtime_(runtime), file_(runtime.options().dataDir / "prefs.json") {
    Load();
}

PlayerPrefs& PlayerPrefs::Get() {
    return Runtime::Current().Service<PlayerPrefs>();
}

namespace {
// The caller must already know that v is an integer. The unsigned case comes first because reading
// a huge unsigned value as int64_t would wrap: 18446744073709551615 would turn into -1 and seem to
// fit.
bool FitsInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    const auto n = v.get<int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}
bool FitsFloat(const nlohmann::json& v) {
    if (!v.is_number_float()) return true;  // every integer JSON holds is within a float's range
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}
}  // namespace

void PlayerPrefs::Load() {
    auto text = ReadTextFile(file_);
    if (!text) return;
    // With exceptions turned off, malformed text yields a discarded value that is not an object,
    // so it takes the same exit as valid JSON of another shape. dirty_ stays false there, so the
    // file on disk is left alone until something changes.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Debug::LogError("Preferences file " + file_.string() + " cannot be read; starting with none");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // v is const, and operator[] on a const object needs the key to exist, so this check must
        // precede every v["v"] below.
        if (!v.is_object() || !v.contains("v")) continue;
        std::string type = v.value("t", "");
        // A number its type cannot hold is skipped like one of the wrong type (a huge double made a float is
        // undefined; a long made an int wraps), so the caller's default stands.
        if (type == "int" && v["v"].is_number_integer() && FitsInt(v["v"])) {
            values_[it.key()] = v["v"].get<int>();
        } else if (type == "float" && v["v"].is_number() && FitsFloat(v["v"])) {
            // Whole numbers are accepted too: {"t": "float", "v": 3} loads as 3.0.
            values_[it.key()] = v["v"].get<float>();
        } else if (type == "string" && v["v"].is_string()) {
            values_[it.key()] = v["v"].get<std::string>();
        }
    }
}

std::string PlayerPrefs::Serialize() const {
    // Starting from an explicit object makes an empty map serialize as {} instead of null, which
    // Load would reject.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        // The type is stored beside the value because a bare JSON number would not tell int from
        // float. A variant holds one alternative, so just one of these tests matches.
        if (auto* i = std::get_if<int>(&v)) j[k] = {{"t", "int"}, {"v", *i}};
        if (auto* f = std::get_if<float>(&v)) j[k] = {{"t", "float"}, {"v", *f}};
        if (auto* s = std::get_if<std::string>(&v)) j[k] = {{"t", "string"}, {"v", *s}};
    }
    return j.dump(2);
}

void PlayerPrefs::Save() {
    if (!dirty_) return;
    // Cleared at hand-over, not on success; a write that fails later is remembered in failing_
    // instead.
    dirty_ = false;
    // Runs on the writer's thread: one line for a run of failures.
    auto report = [failing = failing_](const std::string& failure) {
        // The lambda owns a share of the flag, so the flag stays valid even if a report arrives
        // after this object is gone.
        if (failure.empty()) {
            failing->store(false);
        } else if (!failing->exchange(true)) {
            // exchange returns the previous state, so this line runs only when the flag turns from
            // false to true: fail, fail, success, fail logs twice.
            Debug::LogError("Preferences not saved: " + failure);
        }
    };
    runtime_.Service<SaveWriter>().WriteAsync(file_, Serialize(), std::move(report));
}

void PlayerPrefs::SaveAndWait() {
    // The first flush lets outstanding writes settle, so that failing_ tells how the latest one
    // ended. Checking the flag earlier could miss a failure still on its way.
    auto* writer = runtime_.FindService<SaveWriter>();
    if (writer) writer->Flush();
    // The values of a failed write are no longer marked dirty, so they are marked again here to
    // make Save send them.
    if (failing_->load()) dirty_ = true;
    if (!dirty_) return;
    Save();
    runtime_.Service<SaveWriter>().Flush();
}

// A stored value of another type counts as absent and is not converted: after SetFloat("x", 1),
// GetInt("x", 5) returns 5.
int PlayerPrefs::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

// Replaces the old value together with its type, and marks the store dirty even when the value is
// the same.
void PlayerPrefs::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}

// True for a value of any type, so a getter of a different type may still answer its default.
bool PlayerPrefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PlayerPrefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

}  // namespace engine
