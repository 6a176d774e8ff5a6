// One worker of a shaft. Its summoner spawns it from a pooled template, gives it its data and steps it once a
// frame; the miner runs its own copy of the shaft's action script in an endless cycle and now and then says
// something in a talk bubble.
//
// Init builds a fresh action list from the summoner's script (the skeleton's tracks are cleared first, so
// nothing a reused miner did before fires again). A script that does not build (an unknown action name, a
// missing parameter) logs one error naming the step and leaves the miner without actions; Init then
// answers false and the summoner hands the object back.
//
// Run(visible), one frame:
// 1. isVisiable = visible; without actions nothing more happens (an empty script stands still, never talks).
// 2. On the first step action 0 gets Enter.
// 3. The talk timer grows by the frame time; past 3 s, RandomTalk (a bubble 4 times in 100) and back to 0.
// 4. When the current action is complete or dead the next one (cyclic) gets Enter, unless it is dead, and
//    the step ends; otherwise the current one gets Run.
// So an action's Enter and first Run share a frame only for action 0 on the miner's first step.
//
// Dead: the dead flag, no current action; the action list is emptied at once, or at the end of the Run in
// progress when an action of this miner called it (so the running action is never destroyed under itself).
// The summoner recycles a dead miner on its next step. The talk timer is kept across reuse.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/anim/animation_state.h"
#include "engine/core/component.h"
#include "mine/actions/base_action.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class BaseSummoner;

class Miner : public engine::Component {
public:
    using DeadCallback = std::function<void(Miner*)>;

    // ---- driven by the summoner
    bool Init(BaseSummoner* summoner, const MinerData& minerData);
    void Run(bool visible);
    void UpdateData(const MinerData& minerData) { data = minerData; }
    void Dead();
    // As Dead, then plays "die" once and calls the callback with this miner when it completes.
    void Dead(DeadCallback callback);
    void RandomTalk();
    // Drops the actions and every handler on the skeleton (the miner goes back to its pool).
    void Release();

    // ---- read-only
    const MinerData& Data() const { return data; }
    BaseSummoner* Belong() const;
    engine::SkeletonAnimation* Animation() const;
    engine::Transform* HUD() const { return hud.get(); }
    engine::Transform* Effect() const { return effect.get(); }
    engine::Transform* Turbo() const { return turbo.get(); }
    bool IsVisiable() const { return isVisiable; }
    bool IsDie() const { return isDie; }
    // The current action; null when there are none, none has started, or it is complete or dead.
    BaseAction* CurrentAction() const;
    const std::vector<std::unique_ptr<BaseAction>>& Actions() const { return actions; }
    int CurIndex() const { return curIndex; }
    float RepeatTime() const { return repeat_time; }
    void SetRepeatTime(float seconds) { repeat_time = seconds; }

protected:
    void OnDestroy() override { Release(); }

private:
    void ClearActions();
    void DropDeathHandler();

    MinerData data;
    engine::Handle<BaseSummoner> belong;
    engine::Handle<engine::SkeletonAnimation> ani;
    engine::Handle<engine::Transform> hud;
    engine::Handle<engine::Transform> effect;
    engine::Handle<engine::Transform> turbo;
    bool looked_ = false;
    bool isVisiable = false;
    bool isDie = false;
    std::vector<std::unique_ptr<BaseAction>> actions;
    int curIndex = -1;
    float repeat_time = 0;
    DeadCallback deadAct;
    EntryHook deathHook_;
    bool running_ = false;
    bool clearPending_ = false;
};

}  // namespace game
