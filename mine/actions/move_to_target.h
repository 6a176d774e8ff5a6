// The walking steps. Facing x: the miner's right axis is turned to the sign of (target x - miner x) (0
// counts as right). A walk completes when the miner is within 0.1 of its target in x, whatever y and z.
//   "MoveToTarget"             target, moveAni, speed: moveAni loops (mix 0); the miner moves straight
//                              towards the target at `speed`.
//   "MinerMoveToTarget"        aniControl, target, moveAni: as above at the miner's own speed; the walk
//                              entry's time scale follows speed / aniControl every step.
//   "MinerRandomMoveToTarget"  as MinerMoveToTarget, moveAni a "#" list: one name drawn at each Enter.
//   "Jump"                     speedControl, aniName, range: aniName loops with the miner's speed as time
//                              scale; a target r in [-range, range] beside the place the miner stood when
//                              the action was made; the miner's right axis turns to (r, 0, 0) and it moves
//                              there at speedControl; completes at the animation's first completion.
// An aniControl at or below 0 leaves the walk's time scale at 1 (logged once by the action).
#pragma once

#include <string>
#include <vector>

#include "mine/actions/base_action.h"

namespace game {

class MoveToTarget : public BaseAction {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "MoveToTarget"; }

private:
    engine::Handle<engine::Transform> target;
    std::string moveAni;
    float speed = 0;
};

class MinerMoveToTarget : public BaseAction {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "MinerMoveToTarget"; }

protected:
    // The walk animation for this Enter.
    virtual std::string_view WalkName() { return moveAni; }

    engine::Handle<engine::Transform> target;
    std::string moveAni;
    float aniControl = 1;

private:
    std::weak_ptr<engine::TrackEntry> walk_;
    bool reported_ = false;
};

class MinerRandomMoveToTarget : public MinerMoveToTarget {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    std::string_view Name() const override { return "MinerRandomMoveToTarget"; }

protected:
    std::string_view WalkName() override;

private:
    std::vector<std::string> names_;
};

class Jump : public BaseAction {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "Jump"; }

private:
    float speedControl = 0;
    std::string aniName;
    float range = 0;
    engine::Vector3 start;
    engine::Vector3 targetPos;
    EntryHook hook;
    bool completeOnRun = false;
};

}  // namespace game
