// A spawning summoner with a figure of its own that keeps a fire going: after the spawning step, the
// countdown t falls by the frame time; when it is out, the figure is not busy and the shaft is on screen,
// the figure plays "idle" once (mix 0.2) and the effect effectPath plays at effectNode (facing its right,
// parented to it at scale one) for effectLife seconds. When "idle" completes the figure is free again and
// the countdown restarts at `interval`. Begin resets the countdown and the busy flag.
#pragma once

#include <string>

#include "engine/anim/skeleton_animation.h"
#include "mine/actions/base_action.h"
#include "mine/common_summoner.h"

namespace game {

class BBQSummoner : public CommonSummoner {
public:
    engine::Handle<engine::SkeletonAnimation> ani;
    float interval = 0.5f;
    engine::Handle<engine::Transform> effectNode;
    std::string effectPath;
    float effectLife = 4;

    void Begin(const SummonerCfg* config, int level) override;
    void Running() override;

    bool Fire() const { return fire; }
    float Countdown() const { return t; }

private:
    bool fire = false;
    float t = 0;
    EntryHook hook_;
};

}  // namespace game
