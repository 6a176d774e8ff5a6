/*
 * Keeps a run's events in two forms that Record updates together: a queue of the latest ones,
 * trimmed to a fixed length, and tallies by kind and detail that are not trimmed. Last reads the
 * queue, while Count, First and Details read the tallies and so still cover events the queue has
 * dropped. Listeners are called after both are updated, so one that asks for a count finds its
 * event included. EventsSummary builds its JSON from the tallies alone.
 */
#include "app/sim/run_events.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/sim/run_report.h"

namespace game::sim {

namespace {

// The size must match the entries: with fewer, the remaining ones would be ShaftOpened with an
// empty name, and the summary would gain a count under an empty key.
constexpr std::array<std::pair<RunEventKind, std::string_view>, 8> kNames{{
    {RunEventKind::ShaftOpened, "shaft-opened"},
    {RunEventKind::BossWon, "boss-won"},
    {RunEventKind::Rebirth, "rebirth"},
    {RunEventKind::Fall, "fall"},
    {RunEventKind::Revive, "revive"},
    {RunEventKind::GuideBit, "guide-bit"},
    {RunEventKind::PanelOpened, "panel-opened"},
    {RunEventKind::Toast, "toast"},
}};

}  // namespace

// The view points at a string literal, so a caller may hold it for as long as it likes.
std::string_view KindName(RunEventKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) return name;
    }
    return "?";
}

std::optional<RunEventKind> KindNamed(std::string_view name) {
    for (const auto& [k, n] : kNames) {
        if (n == name) return k;
    }
    return std::nullopt;
}

nlohmann::json RunEvent::ToJson() const {
    nlohmann::json j;
    j["t"] = std::round(time * 1000) / 1000;
    j["event"] = KindName(kind);
    j["detail"] = detail;
    return j;
}

std::string RunEvent::ToLine() const {
    // Replaced, not thrown on: a toast's text is the game's and may be cut mid-character.
    return ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RunEvent::ToText() const {
    return fmt::format("{} {} {}", RunReport::Clock(time), KindName(kind), detail);
}

void RunEvents::Record(double time, RunEventKind kind, std::string detail) {
    auto& byDetail = tallies_[kind];
    auto it = byDetail.find(detail);
    // The time is stored just when the detail is new, so later repeats raise the count and leave
    // the first time alone. The key is a copy, because the detail itself is moved into the queue
    // below.
    if (it == byDetail.end()) it = byDetail.emplace(detail, Tally{0, time}).first;
    ++it->second.count;
    last_.push_back(RunEvent{time, kind, std::move(detail)});
    while (last_.size() > keep_)
        last_.pop_front();
    // Listeners get a reference into the queue, which later events push out: one that needs the
    // event afterwards must copy it.
    for (const Listener& listener : listeners_)
        listener(last_.back());
}

std::vector<RunEvent> RunEvents::Last(size_t n) const {
    // Clamped so that the start can't fall before the queue's beginning: with 20 events kept, 5
    // gives the newest five and 50 gives all 20.
    const size_t count = std::min(n, last_.size());
    return {last_.end() - static_cast<std::ptrdiff_t>(count), last_.end()};
}

int RunEvents::Count(RunEventKind kind) const {
    int count = 0;
    if (const auto k = tallies_.find(kind); k != tallies_.end()) {
        for (const auto& [detail, tally] : k->second)
            count += tally.count;
    }
    return count;
}

int RunEvents::Count(RunEventKind kind, std::string_view detail) const {
    const auto k = tallies_.find(kind);
    if (k == tallies_.end()) return 0;
    const auto it = k->second.find(detail);
    return it == k->second.end() ? 0 : it->second.count;
}

std::optional<double> RunEvents::First(RunEventKind kind) const {
    std::optional<double> first;
    if (const auto k = tallies_.find(kind); k != tallies_.end()) {
        // The details are ordered as text, not by time ("10" comes before "2"), so the earliest is
        // found by looking through them all.
        for (const auto& [detail, tally] : k->second) {
            if (!first || tally.first < *first) first = tally.first;
        }
    }
    return first;
}

std::optional<double> RunEvents::First(RunEventKind kind, std::string_view detail) const {
    const auto k = tallies_.find(kind);
    if (k == tallies_.end()) return std::nullopt;
    const auto it = k->second.find(detail);
    if (it == k->second.end()) return std::nullopt;
    return it->second.first;
}

std::map<std::string, int> RunEvents::Details(RunEventKind kind) const {
    std::map<std::string, int> out;
    if (const auto k = tallies_.find(kind); k != tallies_.end()) {
        for (const auto& [detail, tally] : k->second)
            out[detail] = tally.count;
    }
    return out;
}

nlohmann::json EventsSummary(const RunEvents& events) {
    auto at = [](std::optional<double> time) -> nlohmann::json {
        if (!time) return nullptr;
        return std::round(*time * 1000) / 1000;
    };
    nlohmann::json shafts = nlohmann::json::object();
    for (const auto& [shaft, count] : events.Details(RunEventKind::ShaftOpened))
        shafts[shaft] = at(events.First(RunEventKind::ShaftOpened, shaft));
    nlohmann::json j;
    j["milestones"] = {{"shaft2", at(events.First(RunEventKind::ShaftOpened, "2"))},
                       {"firstBossWon", at(events.First(RunEventKind::BossWon))},
                       {"firstRebirth", at(events.First(RunEventKind::Rebirth))},
                       {"firstFall", at(events.First(RunEventKind::Fall))},
                       {"shafts", shafts}};
    nlohmann::json counts = nlohmann::json::object();
    // Goes through the table of names, not the tallies, so a kind that never happened is still
    // listed, with 0.
    for (const auto& [kind, name] : kNames)
        counts[std::string(name)] = events.Count(kind);
    j["events"] = counts;
    j["panelsOpened"] = events.Details(RunEventKind::PanelOpened);
    j["toasts"] = events.Details(RunEventKind::Toast);
    return j;
}

}  // namespace game::sim
