// A spawning summoner whose figure reacts to the script event MidasTouch: while the shaft is on screen the
// figure plays "attack" once (mix 0.2), slowed so that it lasts 1.1 x the miner's work time, with one
// completion handler at most; the effect effectPath plays at effectNode (facing its right, parented to it at
// scale one) for the animation's length. When "attack" completes the figure loops "idle" (mix 0.2). A work
// time at or below 0 leaves the time scale at 1 (logged once).
#pragma once

#include <string>

#include "engine/anim/skeleton_animation.h"
#include "mine/actions/base_action.h"
#include "mine/common_summoner.h"

namespace game {

class MidasTouchSummoner : public CommonSummoner {
public:
    engine::Handle<engine::SkeletonAnimation> ani;
    engine::Handle<engine::Transform> effectNode;
    std::string effectPath;

    void PlayAnimation(float workTime);

private:
    EntryHook hook_;
    bool reported_ = false;
};

}  // namespace game
