// The run as it unfolds, for the timeline file and the summary.
//
// RunWatch looks at the game after every frame and records what changed as run events (run_events.h):
// a shaft opened (the highest unlocked shaft rose; detail: the shaft), a boss won (the challenge level
// rose; detail: the level beaten), a rebirth (detail: the rebirth count), a fall (the player state went
// 0 -> -1) and a revive (-1 -> 0 without a rebirth), a guide bit set (detail: the bit), a panel shown that
// was not shown the frame before (detail: its class; the toast panel aside) and a toast copy switched on
// (detail: its text). Only rises count: a rebirth resets the shafts and nothing is recorded for that.
//
// RunTimeline writes one JSON line per game minute and one per event to a stream:
//   {"t":60,"gold":..,"income":..,"diamonds":..,"level":..,"castle":..,"stage":..,"difficulty":..,
//    "attack":..,"running":..,"highest":..,"rebirths":..,"falls":..}
// income: the sum of the gold's rises within frames of that minute (spending is not subtracted);
// difficulty: StageDifficulty of the current stage; attack: PlacedHeroAttack.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/run_events.h"
#include "foundation/framework/ui_manager.h"

namespace game::sim {

// The total hit points of the stage's monster groups at that stage, by the facade's formulas.
double StageDifficulty(int stage);
// The attack of the heroes standing on the castle, by the facade's formulas at their level and star.
int64_t PlacedHeroAttack();
// Shafts whose miners are running.
int RunningShaftCount();

class RunWatch {
public:
    explicit RunWatch(RunEvents& events) : events_(events) {}

    // Takes the game as it stands as the starting point, so that nothing already done is recorded.
    void Start();
    void AfterFrame(double time);

    int falls() const { return falls_; }

private:
    void WatchPanels(double time);
    void WatchToasts(double time);

    RunEvents& events_;
    int highest_ = 0;
    int bossLevel_ = 0;
    int rebirths_ = 0;
    int state_ = 0;
    int guides_ = 0;
    int falls_ = 0;
    engine::Handle<Vessmark::UIManager> panels_;
    // The ids shown after the last frame, and a spare list to fill, so that a frame allocates nothing.
    std::vector<int64_t> shownPanels_, shownToasts_, spare_;
};

class RunTimeline {
public:
    // Writes to `out` when it is set; the figures are kept either way.
    explicit RunTimeline(std::ostream* out) : out_(out) {}

    void Listen(RunEvents& events);
    // Around each frame's step: the gold before and after.
    void BeforeFrame();
    void AfterFrame();
    // The minute's line, then the income starts again from 0.
    nlohmann::json Minute(double time, int falls);

private:
    void Write(const std::string& line);

    std::ostream* out_;
    double goldBefore_ = 0;
    double income_ = 0;
};

}  // namespace game::sim
