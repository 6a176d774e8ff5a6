// Watches a run for what must never happen, and names the first breach. It only reads: the save store,
// the world, the panels, the log and the files on disk; it changes nothing.
//
// Log lines: every engine line at level Error, Assert or Exception is a breach unless it is an expected one:
// "UI创建失败:" + a panel whose template the resources do not hold (the interface is not all there), a line
// that starts with an entry of the allow-list (SetAllowLog; "Line MAX", a level-up past the last shaft, by
// default), and the lines a caller allows (AllowLine: the save store's report of a file it kept aside).
//
// After every frame (cheap): the saved player state is 0 or -1; the saved revive line is in 0 .. shaft
// count or 1000; a fall (state 0 -> -1) is followed by at most one `DeadComplete`; and by one within 120 s
// of game time, unless a rebirth is pending (`GameWorld::IsReborning`) or a rebirth or revive ends the fall.
//
// Once a game second, the rules of time (no soft-lock):
//   - the revive panel shows within 5 s of `DeadComplete` (unless the castle stands again or a rebirth is
//     pending);
//   - within 60 s of a revive or a rebirth the waves run and shaft 1 runs or shows a button the player can
//     use;
//   - within 10 minutes of a fall, a revive or a rebirth the mine earns again: in a later frame the gold
//     rises while a shaft runs (income as the timeline counts it, a rise within a frame: a player who
//     spends all the mine earns still earns; the event's own frame, whose resets move the balance, does
//     not count);
//   - while the castle stands, the gold, the player or castle level, the stage or the highest shaft
//     changes within every 15 minutes;
//   - no popup (a shown panel on layer 4 or above, the guide, the story and the toast holder aside) stays
//     on top for more than 120 s, and the guide's cover stays up no longer than 65 s at a time.
//
// Check() (every game minute and at each run event), the rules of numbers and of the file:
//   - gold (the exact balance and its double), diamonds, experience, player, castle, hero and summoner
//     levels never negative nor NaN; levels within their tables; every active object's position finite;
//   - once a save has landed since the last look (the save writer finished a write), the save file parses
//     as the game reads it (KvFile::Peek: nothing moved aside), its bytes are those the writer last wrote,
//     and writing what was read gives them again.
//
// A breach names the rule, the frame, the game time, the seed, the session and the offending line or
// values; only the first is kept (the run stops there). Log lines written before Arm() (the boot) wait for
// it, so that lines allowed once the boot tells what it met are not held against the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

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
    int session = 1;
    std::string detail;
    // The run's last events, oldest first, as lines.
    std::vector<std::string> events;

    // "run rule broken: <rule> at frame F, game time T s, seed S: <detail>" (", session N" after the seed
    // from the second session on), then the events, one an indented line.
    std::string ToString() const;
};

// The figures the rules of numbers look at, read from the live game (ReadNumbers) or made by a test.
struct NumberState {
    std::string gold;  // the exact balance in decimal
    double goldShown = 0;
    int diamonds = 0;
    int experience = 0;
    int playerLevel = 1;
    int playerLevelMax = 1;  // rows of the level table
    int castleLevel = 1;
    int castleLevelMax = 1;
    struct Level {
        std::string what;  // "hero 3", "summoner of shaft 2"
        int level = 1;
        int max = 1;
    };
    std::vector<Level> levels;
    // Active objects whose world position is not finite: their names.
    std::vector<std::string> badPositions;
};

NumberState ReadNumbers();
// The first rule of numbers the state breaks, with its values; nothing when none.
std::optional<std::pair<std::string, std::string>> NumbersBreach(const NumberState& state);

class RunChecker {
public:
    static constexpr double kDeadCompleteWithin = 120;
    static constexpr double kRevivePanelWithin = 5;
    static constexpr double kRestartWithin = 60;
    static constexpr double kRecoverWithin = 600;
    static constexpr double kChangeWithin = 900;
    static constexpr double kPopupAtMost = 120;
    static constexpr double kGuideAtMost = 65;

    explicit RunChecker(uint32_t seed, int session = 1);
    ~RunChecker();
    RunChecker(const RunChecker&) = delete;
    RunChecker& operator=(const RunChecker&) = delete;

    // Replaces the allow-list (default {"Line MAX"}): a line that starts with an entry is expected.
    void SetAllowLog(std::vector<std::string> prefixes) { allowLog_ = std::move(prefixes); }
    // A line that starts with the text is expected.
    void AllowLine(std::string line);
    // The save file whose round trip Check() looks at (none: not looked at).
    void WatchSave(std::filesystem::path file) { saveFile_ = std::move(file); }
    // Where a breach gets the run's last events from.
    void SetRecentEvents(std::function<std::vector<std::string>()> recent) { recent_ = std::move(recent); }
    // From now on a log line breaks at once; the first unexpected one written before counts now.
    void Arm();
    // After each frame.
    void AfterFrame();
    // The rules of numbers and of the save file, now.
    void Check();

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
    void EverySecond(double now);
    void CheckSave();
    // A fall, a revive or a rebirth: the run owes a running shaft and income within 10 minutes.
    void Owe(double now, const char* what);

    uint32_t seed_;
    int session_;
    int logSubscription_ = 0;
    EventListenerDelegate listener_;
    std::vector<std::string> allowLog_{"Line MAX"};
    std::vector<std::string> allowed_;
    std::filesystem::path saveFile_;
    std::function<std::vector<std::string>()> recent_;
    std::optional<Breach> breach_;
    bool armed_ = false;
    std::vector<std::pair<Breach, engine::LogType>> early_;
    int falls_ = 0;
    bool fallen_ = false;
    double fellAt_ = 0;
    int deadCompletes_ = 0;
    bool lastStateKnown_ = false;
    int lastState_ = 0;
    double nextSecond_ = 0;
    // When DeadComplete came (negative: not waiting for the revive panel).
    double deadCompleteAt_ = -1;
    // A revive or a rebirth waiting for the waves and shaft 1.
    double restartAt_ = -1;
    const char* restartWhat_ = "";
    // A fall, revive or rebirth waiting for a frame after it with a shaft running and the gold rising.
    double owedAt_ = -1;
    uint64_t owedFrame_ = 0;
    const char* owedWhat_ = "";
    double owedGold_ = 0;
    bool owedEarned_ = false;
    // The balance after the last frame, for the rises within frames.
    double frameGold_ = 0;
    bool frameGoldKnown_ = false;
    // The last change of what play moves on.
    double changedAt_ = 0;
    bool changeKnown_ = false;
    mpz_class lastGold_;
    int lastLevels_[4] = {0, 0, 0, 0};
    // The popup on top and since when; the guide's cover's time up.
    int64_t topPopup_ = 0;
    std::string topPopupName_;
    double topSince_ = 0;
    double guideSince_ = -1;
    // The save's bytes that last passed every rule of the file.
    std::string verified_;
};

}  // namespace game::sim
