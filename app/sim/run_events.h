// What happened in a run, in order: each event has the game time, a kind and a detail (the shaft, the
// boss level, the panel class, the guide bit, the toast's text).
//
// RunEvents keeps the last `keep` events (what a breach report shows), and for each (kind, detail) how often
// it happened and when first, which give the summary's milestones and panel counts. Listeners hear each
// event as it is recorded (the timeline writes it). The line form is one JSON object:
//   {"t":12.5,"event":"shaft-opened","detail":"2"}
// with the time rounded to the millisecond, so that a rerun writes the same bytes.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::sim {

enum class RunEventKind { ShaftOpened, BossWon, Rebirth, Fall, Revive, GuideBit, PanelOpened, Toast };

// "shaft-opened", "boss-won", "rebirth", "fall", "revive", "guide-bit", "panel-opened", "toast".
std::string_view KindName(RunEventKind kind);
std::optional<RunEventKind> KindNamed(std::string_view name);

struct RunEvent {
    double time = 0;
    RunEventKind kind = RunEventKind::ShaftOpened;
    std::string detail;

    nlohmann::json ToJson() const;
    std::string ToLine() const;
    // "0:02:41 shaft-opened 2"
    std::string ToText() const;
};

class RunEvents {
public:
    static constexpr size_t kKeep = 20;
    using Listener = std::function<void(const RunEvent&)>;

    explicit RunEvents(size_t keep = kKeep) : keep_(keep) {}

    void Record(double time, RunEventKind kind, std::string detail);
    void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }

    // The last `n` events (at most those kept), oldest first.
    std::vector<RunEvent> Last(size_t n = kKeep) const;
    int Count(RunEventKind kind) const;
    int Count(RunEventKind kind, std::string_view detail) const;
    // When the first event of that kind (and detail, when given) happened.
    std::optional<double> First(RunEventKind kind) const;
    std::optional<double> First(RunEventKind kind, std::string_view detail) const;
    // Details of that kind with their counts, by detail.
    std::map<std::string, int> Details(RunEventKind kind) const;

private:
    struct Tally {
        int count = 0;
        double first = 0;
    };

    size_t keep_;
    std::deque<RunEvent> last_;
    std::map<RunEventKind, std::map<std::string, Tally, std::less<>>> tallies_;
    std::vector<Listener> listeners_;
};

// The summary's part of the events:
//   "milestones": {"shaft2": t, "firstBossWon": t, "firstRebirth": t, "firstFall": t, "shafts": {"2": t, ..}}
//     (game seconds, null when it never happened; "shafts": each shaft's first opening),
//   "events": the count of each kind, "panelsOpened": {class: count}, "toasts": {text: count}.
nlohmann::json EventsSummary(const RunEvents& events);

}  // namespace game::sim
