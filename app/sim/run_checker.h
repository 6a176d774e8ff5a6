// Watches a run for what must never happen, and names the first breach.
//
// Log lines: every engine line at level Error, Assert or Exception is a breach unless it is an expected one:
// "UI创建失败:" + a panel whose template the resources do not hold (the interface is not all there), "Line
// MAX" (a level-up past the last shaft), and the lines a caller allows (AllowLine: the save store's report
// of a file it kept aside).
//
// Run rules, after every frame: the saved player state is 0 or -1; the saved revive line is in 0 .. shaft
// count or 1000; a fall (state 0 -> -1) is followed by at most one `DeadComplete`; and by one within 120 s of
// game time, unless a rebirth is pending (`GameWorld::IsReborning`) or a rebirth or revive ends the fall.
//
// A breach names the rule, the frame, the game time, the seed and the offending line or values; only the
// first is kept (the run stops there). Log lines written before Arm() (the boot) wait for it, so that lines
// allowed once the boot tells what it met are not held against the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "foundation/messaging/msg_center.h"

namespace game::sim {

// The panel named in a "UI创建失败:" + name line (empty when the line names none).
std::string PanelNamedIn(const std::string& message);

struct Breach {
    std::string rule;
    uint64_t frame = 0;
    double gameTime = 0;
    uint32_t seed = 0;
    std::string detail;

    // "run rule broken: <rule> at frame F, game time T s, seed S: <detail>"
    std::string ToString() const;
};

class RunChecker {
public:
    static constexpr double kDeadCompleteWithin = 120;

    explicit RunChecker(uint32_t seed);
    ~RunChecker();
    RunChecker(const RunChecker&) = delete;
    RunChecker& operator=(const RunChecker&) = delete;

    // A line that starts with the text is expected.
    void AllowLine(std::string line);
    // From now on a log line breaks at once; the first unexpected one written before counts now.
    void Arm();
    // After each frame.
    void AfterFrame();

    const std::optional<Breach>& breach() const { return breach_; }
    int falls() const { return falls_; }
    // Whether the castle lies fallen now, and the game time it fell at.
    bool fallen() const { return fallen_; }
    double fellAt() const { return fellAt_; }
    // Whether a log line at that level and with that text is one the run expects.
    bool Expected(engine::LogType type, const std::string& message) const;

private:
    void OnLog(const std::string& message, engine::LogType type);
    void OnMessage(MsgType type, const MsgArgs& args);
    void Break(std::string rule, std::string detail);
    Breach Make(std::string rule, std::string detail) const;

    uint32_t seed_;
    int logSubscription_ = 0;
    EventListenerDelegate listener_;
    std::vector<std::string> allowed_;
    std::optional<Breach> breach_;
    bool armed_ = false;
    std::vector<std::pair<Breach, engine::LogType>> early_;
    int falls_ = 0;
    bool fallen_ = false;
    double fellAt_ = 0;
    int deadCompletes_ = 0;
    bool lastStateKnown_ = false;
    int lastState_ = 0;
};

}  // namespace game::sim
