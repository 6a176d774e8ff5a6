// What a run shows of itself: one progress line at a time, and the summary at its end.
//
// Progress line (from the live game and the save store):
//   [0:01:00] frame 1800 gold 1.25K diamonds 3 level 1 stage 2 shafts 1/1/20 castle 1 hp 100% rebirths 0
//   falls 0
// (shafts: running / highest unlocked / count; hp: the castle's hit points in % of its maximum, "-" without
// a castle.)
//
// The summary: seed, game time, frames; final gold, diamonds, stage, boss challenge level (the next boss's;
// it rises with each boss beaten), shafts unlocked, player level,
// rebirths, castle falls; the heroes unlocked and standing on the castle, hero and castle levels bought
// (and the hero levels gained by held presses of the level-up button);
// the progress panels' rebirth rewards, attributes and spins; the player's actions by kind; the panels that
// were asked for and have no
// template; the prologue's end and its time; warnings and errors by count (from the engine's log stream while
// the report lives); notes (a castle that stays fallen, a save file the store kept aside); the tutorial
// (`guide`: each guide bit the run saved with its game time, by sequence name, the longest time the cover
// stayed up, since when a sequence still running at the end has held the guide, else null). Wall seconds
// and frames per wall second are kept apart (`wall`), the only figures that differ between two runs of the
// same options.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game::sim {

struct RunTotals {
    uint32_t seed = 0;
    uint64_t frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    int falls = 0;
    std::map<std::string, int> actions;
    std::vector<std::string> notes;
    // The progress panels: diamonds of the confirmed rebirths, wheel spins.
    int rebirthRewards = 0;
    int spins = 0;
    // Counted from the messages of the run: hero levels bought (UpHeroLevel) and castle levels bought
    // (BattlefieldUpgrade).
    int heroLevelsBought = 0;
    int castleLevelsBought = 0;
    // The tutorial: the game time each guide bit was saved (by bit), the longest stretch its cover stayed
    // up, and since when a sequence has held the guide at the end (below 0: none holds it).
    std::map<int, double> guideBits;
    double longestCover = 0;
    double guideRunningSince = -1;
    // The prologue's end ("played", "skipped", "cut short", "not ended", "done before the run") and the
    // game time of its StoryStop (-1: none).
    std::string prologue;
    double prologueAt = -1;
    // The player's held presses on the hero detail's level-up button and the levels they gained.
    int heroHolds = 0;
    int heroLevelsByHold = 0;
};

class RunReport {
public:
    RunReport();
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // "[h:mm:ss] frame ..." from the live game.
    static std::string ProgressLine(int falls);
    // "h:mm:ss" of whole seconds.
    static std::string Clock(double seconds);

    nlohmann::json Summary(const RunTotals& totals) const;
    // The summary as lines for a person.
    static std::vector<std::string> SummaryLines(const nlohmann::json& summary);
    // The tutorial sequence of a guide bit ("UnlockLine" for 8), or the number.
    static std::string GuideName(int bit);

    const std::map<std::string, int>& missingPanels() const { return missingPanels_; }

private:
    void OnLog(const std::string& message, engine::LogType type);

    int subscription_ = 0;
    int warnings_ = 0;
    int errors_ = 0;
    int asserts_ = 0;
    int exceptions_ = 0;
    std::map<std::string, int> missingPanels_;
};

}  // namespace game::sim
