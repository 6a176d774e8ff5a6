#include "world/presentation/effect_base.h"

#include <algorithm>

#include "engine/core/registry.h"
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
        executeTime = std::clamp(executeTime + dt, 0.0f, std::max(duration, 0.0f));
    }
    lastTime += dt;
}

void EffectBase::Complete() {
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

ENGINE_REGISTRATION(EffectBase) {
    using game::EffectBase;
    auto& r = engine::TypeRegistry::Get();
    r.Enum<EffectBase::ComplateTask>("EffectBase.ComplateTask")
        .Value("Destory", EffectBase::ComplateTask::Destory)
        .Value("Disable", EffectBase::ComplateTask::Disable)
        .Value("Restart", EffectBase::ComplateTask::Restart)
        .Value("None", EffectBase::ComplateTask::None);
    r.Component<EffectBase>("EffectBase")
        .Field("duration", &EffectBase::duration)
        .Field("delayed", &EffectBase::delayed)
        .Field("complateTask", &EffectBase::complateTask)
        .Field("lastTime", &EffectBase::lastTime)
        .Field("executeTime", &EffectBase::executeTime)
        .Field("isComplate", &EffectBase::isComplate);
}
