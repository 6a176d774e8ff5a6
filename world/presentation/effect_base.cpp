/*
 * Drives a delayed, timed effect from the engine's enable, update and disable calls; executeTime
 * and isComplate decide which hook runs next.
 */
#include "world/presentation/effect_base.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace game {

void EffectBase::Awake() {
    OnInitialize();
}

void EffectBase::OnEnable() {
    lastTime = 0;
    executeTime = 0;
    isComplate = false;
}

void EffectBase::Update() {
    if (isComplate) return;
    const float dt = engine::Time::deltaTime();
    if (lastTime >= delayed) {
        if (executeTime == 0) OnEnter();
        OnStay(executeTime);
        if (executeTime == duration) {
            Complete();
            return;
        }
        // The clamp lands on duration exactly, which the equality test above relies on: duration 1
        // and dt 0.4 give OnStay 0, 0.4, 0.8, 1.
        executeTime = std::clamp(executeTime + dt, 0.0f, std::max(duration, 0.0f));
    }
    lastTime += dt;
}

void EffectBase::Complete() {
    // Set before the task runs, so that switching the component off there does not make OnDisable
    // call OnExit a second time.
    isComplate = true;
    OnExit();
    switch (complateTask) {
        case ComplateTask::Destory:
            engine::Object::Destroy(gameObject());
            break;
        case ComplateTask::Disable:
            SetEnabled(false);
            break;
        case ComplateTask::Restart:
            lastTime = 0;
            executeTime = 0;
            isComplate = false;
            break;
        case ComplateTask::None:
            break;
    }
}

void EffectBase::OnDisable() {
    if (!isComplate && executeTime != 0) OnExit();
}

}  // namespace game
