// The two headless runs of `minecastle`.
//
// RunSim: boots (game_boot.h) and steps a fixed step for `seconds` of game time with the scripted player,
// the run checker and a progress line every `reportEvery` game seconds; then the summary (run_report.h),
// also written as one JSON object to `summary` when set. Answers the exit status: 0; 1 when the boot fails,
// the data folder cannot be written or the checker names a breach (printed on `err`: rule, frame, game
// time, seed, the offending line or values; the run stops there); 2 when the boot refuses the options
// (`--save` naming a missing file).
//
// The checker (run_checker.h) looks after every frame, and checks the numbers and the save file every
// `checkEvery` game seconds and once more at the end. A breach is printed with the data folder, which is
// kept.
//
// A session of a `--sessions` run (`session` above 0) ends as a phone app sent to the background: after
// the last frame the game is paused (it saves), the checks run, the summary (with a "session" block: the
// offline time and day roll-over it started with, the offline panel's gold, the sign-in, wheel and daily
// task state at start and end) is written, and `whenPaused` is called, which does not return (the parent
// kills the process; a test ends it). Without `whenPaused` the run shuts down as usual.
//
// RunHeadless: the real-time game without a window: it says at once that nobody plays a headless real-time
// game and how to let the scripted player play, then steps in real time with a progress line every game
// minute until `stop` or the game quits.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/game_boot.h"
#include "app/sim/scripted_player.h"

namespace game::sim {

struct SimOptions {
    BootOptions boot;
    double seconds = 60;
    double dt = 1.0 / 30.0;
    double reportEvery = 60;
    // The player's parameters (its seed comes from the run's; videoRate and diamondReserve from the two
    // fields below).
    PlayerOptions player;
    double videoRate = 0.3;
    // Diamonds the player keeps back when it upgrades the castle.
    int diamondReserve = 30;
    // The share of prologues the player skips.
    double storySkipRate = 0.1;
    std::filesystem::path summary;
    // One JSON line per game minute and per run event (run_timeline.h); not written when empty.
    std::filesystem::path timeline;
    // Log lines that start with one of these are no breach.
    std::vector<std::string> allowLog{"Line MAX"};
    double checkEvery = 60;
    int session = 0;
    std::function<void()> whenPaused;
    // Tests: called after every frame's step, before the checks.
    std::function<void(engine::Runtime&)> afterFrame;
};

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);

int RunHeadless(const BootOptions& options, const std::atomic<bool>& stop, std::ostream& out,
                std::ostream& err);

}  // namespace game::sim
