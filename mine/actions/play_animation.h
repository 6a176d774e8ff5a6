// The plain steps of a miner's script:
//   "SetPosition"   target (transform): copies the target's world position and rotation to the miner and
//                   completes in the same step.
//   "PlayAnimation" aniName: plays it once (mix 0); completes when that entry completes.
//   "FlyBread"      breadName (effect path), aniName, breadAniName (names split by "#"): while the miner is
//                   visible the effect plays at the miner for 2 s, facing world right, and its own skeleton
//                   plays one of the names (drawn uniformly); always the miner plays aniName once and
//                   completes with it.
//   "WaitAction"    no parameters: completes on its first step (its duration is 0).
// An animation the miner's rig lacks plays the empty animation, which completes at the skeleton's next
// update; a miner without a skeleton completes on the next step.
#pragma once

#include <string>
#include <vector>

#include "mine/actions/base_action.h"

namespace game {

class SetPosition : public BaseAction {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Run() override;
    std::string_view Name() const override { return "SetPosition"; }

private:
    engine::Handle<engine::Transform> target;
};

// Base of the steps that wait for one animation of the miner to complete.
class AnimationStep : public BaseAction {
public:
    void Run() override;

protected:
    // Plays the animation once and completes when its entry does.
    void PlayOnceAndWait(std::string_view name);

    EntryHook hook;
    bool completeOnRun = false;  // nothing could play
};

class PlayAnimation : public AnimationStep {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    std::string_view Name() const override { return "PlayAnimation"; }

private:
    std::string aniName;
};

class FlyBread : public AnimationStep {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    std::string_view Name() const override { return "FlyBread"; }

private:
    std::string breadName;
    std::string aniName;
    std::vector<std::string> breadAniNames;
};

class WaitAction : public BaseAction {
public:
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "WaitAction"; }

    float duration = 0;

private:
    float passTime = 0;
};

// "a#b#c" as its names, empty parts left out.
std::vector<std::string> SplitNames(std::string_view list);

}  // namespace game
