// The work steps: the miner plays its work animation for its work time (MinerData.workSpeed) while the
// summoner's Digging flag is set, so queueing miners wait.
//   "Working"  aniName; aniScale (optional, 0); aniAdd (optional, 0). Enter: aniAdd 1 queues aniName
//              looping after the current animation; otherwise sets it on track 0, looping exactly when
//              aniScale is 0 (mix 0). aniScale 1 scales that entry so one play lasts the work time
//              (duration / workSpeed). Digging is set. Run: once the passed time reaches the work time,
//              Digging is cleared and the step completes; the passed time then grows by the frame time.
//   "WorkingWithEffect"  as Working, plus effectName: the effect plays at the miner for the work time.
//   "Digging"  as Working, plus effectPos (transform) and effectName: each keyed event of the work entry
//              plays the effect at effectPos for 3 s while the miner is visible; the handler comes off once
//              the step completes (at most one at a time).
// A work time at or below 0 leaves the time scale at 1 (logged once by the action).
#pragma once

#include <string>

#include "mine/actions/base_action.h"

namespace game {

class Working : public BaseAction {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "Working"; }
    bool HoldsQueue() const override { return true; }

protected:
    // The entry the Enter started (or queued); null when nothing could start.
    engine::TrackEntryPtr workEntry;

    std::string aniName;
    int aniScale = 0;
    int aniAdd = 0;
    float passTime = 0;

private:
    bool reported_ = false;
};

class WorkingWithEffect : public Working {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    std::string_view Name() const override { return "WorkingWithEffect"; }

private:
    std::string effectName;
};

class Digging : public Working {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "Digging"; }

private:
    engine::Handle<engine::Transform> effectPos;
    std::string effectName;
    EntryHook hook;
};

}  // namespace game
