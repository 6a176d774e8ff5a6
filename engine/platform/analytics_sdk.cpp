/*
 * Passes the static SDK calls to the live device's recorder, which keeps accepted events in memory
 * and appends them to a file as JSON lines. Start has to come before Send, and an event without a
 * name is dropped too. One mutex guards the recorder's changing state, and messages are logged
 * after it is released. After a failed write, file output stops while events are still recorded in
 * memory.
 */
#include "engine/platform/analytics_sdk.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/android_device.h"
#include "engine/time/wall_clock.h"

namespace engine {

void AnalyticsSdk::Start(std::string_view appKey, std::string_view channelId) {
    AndroidDevice::Get().analytics().Start(appKey, channelId);
}

void AnalyticsSdk::SetLogEnabled(bool enabled) {
    AndroidDevice::Get().analytics().SetLogEnabled(enabled);
}

void AnalyticsSdk::OnEvent(std::string_view name) {
    // Null marks a plain event, which the recorder tells apart from an empty attribute list.
    AndroidDevice::Get().analytics().Send(name, nullptr);
}

void AnalyticsSdk::OnEvent(std::string_view name, const AnalyticsAttributes& attributes) {
    AndroidDevice::Get().analytics().Send(name, &attributes);
}

// The file is not opened here; the first accepted event does that.
AnalyticsRecorder::AnalyticsRecorder(std::filesystem::path dataDir, const WallClock& clock)
    : file_(dataDir / kFileName), clock_(clock) {}

void AnalyticsRecorder::Start(std::string_view appKey, std::string_view channelId) {
    bool log;
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        appKey_ = appKey;
        channelId_ = channelId;
        log = log_;
    }
    if (log) Debug::Log(fmt::format("analytics: started for channel {}", channelId));
}

void AnalyticsRecorder::SetLogEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    log_ = enabled;
}

void AnalyticsRecorder::Send(std::string_view name, const AnalyticsAttributes* attributes) {
    LocalDateTime now = clock_.Now();
    Event e;
    e.name = name;
    e.plain = attributes == nullptr;
    if (attributes) e.attributes = *attributes;
    // Milliseconds are padded to three digits, so 7 becomes ".007".
    e.time = fmt::format("{}.{:03}", now.ToString(), now.millisecond);

    nlohmann::ordered_json line;
    line["time"] = e.time;
    line["name"] = e.name;
    // Set up front so that an event without attributes writes {} and not null.
    line["attributes"] = nlohmann::ordered_json::object();
    // A repeated key keeps its last value in the JSON line, while the recorded event holds both
    // pairs.
    for (const auto& [key, value] : e.attributes)
        line["attributes"][key] = value;
    // Texts from the game may hold anything; never let a bad byte stop the event.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    enum { Kept, NotStarted, Unnamed } fate = Kept;
    bool log = false;
    bool writeFailedNow = false;
    std::string eventName = e.name;
    {
        std::lock_guard lock(mutex_);
        if (!started_) {
            fate = NotStarted;
        } else if (e.name.empty()) {
            fate = Unnamed;
        } else {
            // Recorded before the write, so a file error does not lose the event in memory.
            events_.push_back(std::move(e));
            writeFailedNow = !WriteLine(text);
            log = log_;
        }
    }
    // Logged off the lock: a log listener may send events of its own.
    if (fate == NotStarted) {
        Debug::LogWarning(fmt::format("analytics: \"{}\" sent before Start is dropped", eventName));
    } else if (fate == Unnamed) {
        Debug::LogWarning("analytics: an event without a name is dropped");
    } else if (log) {
        Debug::Log("analytics: " + text);
    }
    if (writeFailedNow) Debug::LogError(fmt::format("analytics: cannot write {}", file_.string()));
}

bool AnalyticsRecorder::WriteLine(const std::string& line) {
    // True here means "nothing new to report": the line is skipped.
    if (writeFailed_) return true;  // reported once
    if (!out_.is_open()) {
        // The error code is not examined; if the folder is missing, the stream check below fails
        // instead.
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        // Appending keeps the lines of earlier runs, and binary mode keeps '\n' from being
        // translated.
        out_.open(file_, std::ios::app | std::ios::binary);
    }
    out_ << line << '\n';
    // Flushed before the check, so an error in writing the buffer shows up for this event and not
    // a later one.
    out_.flush();
    if (!out_) {
        writeFailed_ = true;
        return false;
    }
    return true;
}

bool AnalyticsRecorder::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string AnalyticsRecorder::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

std::string AnalyticsRecorder::channelId() const {
    std::lock_guard lock(mutex_);
    return channelId_;
}

bool AnalyticsRecorder::logEnabled() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Returns a copy, so the caller can walk it while other threads send.
std::vector<AnalyticsRecorder::Event> AnalyticsRecorder::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// Empties the recording in memory; the file and the started state stay.
void AnalyticsRecorder::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace engine
