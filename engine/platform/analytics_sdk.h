// The analytics service SDK stand-in: start with an application key and a channel id, a log switch, plain
// events and events with string attributes.
//
// Each event is one JSON line in the data folder's "analytics_events.jsonl", attributes in the order given:
//   {"time":"2024-01-01 12:00:00.000","name":"reward_opportunity","attributes":{"ad_ready":"1","scene":"X"}}
// and is kept in the recording of the live device (AndroidDevice::analytics()). The application key is
// kept in memory only, never written or logged. Events sent before Start are dropped with a warning, as
// an SDK that was never started would drop them.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WallClock;

using AnalyticsAttributes = std::vector<std::pair<std::string, std::string>>;

// The SDK's calls, on the live device.
struct AnalyticsSdk {
    static void Start(std::string_view appKey, std::string_view channelId);
    static void SetLogEnabled(bool enabled);
    static void OnEvent(std::string_view name);
    static void OnEvent(std::string_view name, const AnalyticsAttributes& attributes);
};

class AnalyticsRecorder {
public:
    static constexpr const char* kFileName = "analytics_events.jsonl";

    struct Event {
        std::string name;
        AnalyticsAttributes attributes;
        bool plain = false;  // sent as a plain event (no attribute map)
        std::string time;    // local wall-clock time, "2024-01-01 12:00:00.000"
    };

    AnalyticsRecorder(std::filesystem::path dataDir, const WallClock& clock);

    void Start(std::string_view appKey, std::string_view channelId);
    void SetLogEnabled(bool enabled);
    void Send(std::string_view name, const AnalyticsAttributes* attributes);

    bool started() const;
    std::string appKey() const;
    std::string channelId() const;
    bool logEnabled() const;
    std::vector<Event> events() const;
    std::filesystem::path file() const { return file_; }
    void Clear();

private:
    // False the first time the file cannot be written.
    bool WriteLine(const std::string& line);

    const std::filesystem::path file_;
    const WallClock& clock_;
    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appKey_;
    std::string channelId_;
    bool log_ = false;
    std::vector<Event> events_;
    std::ofstream out_;
    bool writeFailed_ = false;
};

}  // namespace engine
