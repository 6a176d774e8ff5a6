// The timed effects in one registration: a derived kind needs its base registered first.
#include "engine/core/registry.h"
#include "world/presentation/camera_shake.h"
#include "world/presentation/effect_base.h"

// The two blocks must keep their order, since CameraShake names EffectBase as its base when it is
// registered.
ENGINE_REGISTRATION(TimedEffects) {
    {
        using game::EffectBase;
        auto& r = engine::TypeRegistry::Get();
        r.Enum<EffectBase::ComplateTask>("EffectBase.ComplateTask")
            .Value("Destory", EffectBase::ComplateTask::Destory)
            .Value("Disable", EffectBase::ComplateTask::Disable)
            .Value("Restart", EffectBase::ComplateTask::Restart)
            .Value("None", EffectBase::ComplateTask::None);
        // The registered names are plain strings, separate from the members: renaming a member in
        // C++ leaves its registered name as it was until the string is changed too.
        r.Component<EffectBase>("EffectBase")
            .Field("duration", &EffectBase::duration)
            .Field("delayed", &EffectBase::delayed)
            .Field("complateTask", &EffectBase::complateTask)
            .Field("lastTime", &EffectBase::lastTime)
            .Field("executeTime", &EffectBase::executeTime)
            .Field("isComplate", &EffectBase::isComplate);
    }
    {
        using game::CameraShake;
        auto& r = engine::TypeRegistry::Get();
        r.Enum<CameraShake::Space>("CameraShake.Space")
            .Value("World", CameraShake::Space::World)
            .Value("Self", CameraShake::Space::Self);
        // The fields that set up a shake are listed; runTime, lastOffset and isModify are left out
        // because they are the working state of a running shake.
        r.Component<CameraShake>("CameraShake")
            .Base<game::EffectBase>()
            .Field("camera", &CameraShake::camera)
            .Field("space", &CameraShake::space)
            .Field("positionForce", &CameraShake::positionForce)
            .Field("positionCurve", &CameraShake::positionCurve)
            .Field("rotationForce", &CameraShake::rotationForce)
            .Field("rotationCurve", &CameraShake::rotationCurve);
        // Shake is overloaded, so the cast is needed to pick the static version that takes a
        // camera. Adding it here hooks the type once, and that one handler reaches the running
        // instances through `shakes`.
        engine::Camera::onPreCull.Add(static_cast<void (*)(engine::Camera*)>(&CameraShake::Shake));
    }
}
