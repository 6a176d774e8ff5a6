// A timed effect on a component: waits `delayed` seconds after it is enabled, then runs for `duration`
// seconds of game time and completes with its task.
//
// Each frame while enabled and not complete (per-frame step, frame time dt):
//   once lastTime >= delayed: OnEnter when executeTime is 0; OnStay(executeTime); when executeTime equals
//   duration the effect completes (isComplate, OnExit, then the task) and the frame ends there; otherwise
//   executeTime = clamp(executeTime + dt, 0, duration). Then lastTime += dt.
// So OnStay(duration) runs on the frame after the run time reaches the duration, and that frame completes.
// While the frame time is 0 (a paused game past the delay) executeTime stays 0 and OnEnter runs every frame.
//
// Tasks: Destory destroys the object; Disable disables the component; Restart starts a new cycle on the next
// frame as a newly enabled effect does (the delay counts again, OnEnter runs); None stays complete.
// Enabling clears lastTime, executeTime and isComplate. Disabling midway (not complete, executeTime not 0)
// calls OnExit. At creation: OnInitialize.
#pragma once

#include "engine/core/component.h"

namespace game {

class EffectBase : public engine::Component {
public:
    enum class ComplateTask { Destory = 0, Disable = 1, Restart = 2, None = 3 };

    float duration = 1;
    float delayed = 0;
    ComplateTask complateTask = ComplateTask::Disable;
    float lastTime = 0;
    float executeTime = 0;
    bool isComplate = false;

    float Duration() const { return duration; }
    void SetDuration(float seconds) { duration = seconds; }

protected:
    virtual void OnExit() {}
    virtual void OnEnter() {}
    virtual void OnStay(float /*seconds*/) {}
    virtual void OnInitialize() {}

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Complete();
};

}  // namespace game
