// "QueueMoveToTarget": a walk that waits its turn.
//   aniControl, target, moveAni, interval; idleAni (optional).
// Enter faces the target. Each step:
// 1. While the summoner's Digging flag is set the miner idles (idleAni looping, mix 0.2, unless it already
//    plays) and waits.
// 2. Otherwise it faces the target; among the summoner's other miners whose current action is a queue walk
//    or of the work family and who stand ahead of it (in the walking direction), the nearest is the one in
//    front. When that one is nearer than `interval` in x, the miner idles and waits.
// 3. Otherwise it walks (moveAni looping at miner speed / aniControl, mix 0, unless moveAni already plays)
//    towards the target at its own speed and completes within 0.1 of it in x.
#pragma once

#include <string>

#include "mine/actions/base_action.h"

namespace game {

class QueueMoveToTarget : public BaseAction {
public:
    void Init(Miner* owner, const ActionParameters& parameters) override;
    void Enter() override;
    void Run() override;
    std::string_view Name() const override { return "QueueMoveToTarget"; }
    bool HoldsQueue() const override { return true; }

private:
    void Idle();

    engine::Handle<engine::Transform> target;
    std::string moveAni;
    std::string idleAni;
    float aniControl = 1;
    float interval = 0;
    bool reported_ = false;
};

}  // namespace game
