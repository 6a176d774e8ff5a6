/*
 * Uses the component's enabled flag as the running state of the flash: Play switches it on, Update
 * switches it off, and OnDisable cleans up however the flash ended.
 */
#include "world/presentation/hit_effect.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace game {

void HitEffect::Awake() {
    SetEnabled(false);
}

void HitEffect::Play() {
    // Playing again during a flash restarts it from the beginning.
    t = 0;
    SetEnabled(true);
    if (!render) render = GetComponent<engine::Renderer>();
}

void HitEffect::Update() {
    t += engine::Time::deltaTime();
    if (t > time) {
        SetEnabled(false);
        return;
    }
    engine::Renderer* r = render.get();
    if (!r) return;
    // With time 2 and t 0.5 the curve is read at 0.25; a zero time reads its end instead of
    // dividing by zero.
    const float k = curve.Evaluate(time > 0 ? t / time : 1.0f);
    block.SetColor("_Emission", {color.r * k, color.g * k, color.b * k, color.a});
    r->SetPropertyBlock(&block);
}

void HitEffect::OnDisable() {
    if (engine::Renderer* r = render.get()) r->SetPropertyBlock(nullptr);
}

}  // namespace game

ENGINE_REGISTRATION(HitEffect) {
    engine::TypeRegistry::Get()
        .Component<game::HitEffect>("HitEffect")
        .Field("color", &game::HitEffect::color)
        .Field("time", &game::HitEffect::time)
        .Field("curve", &game::HitEffect::curve)
        .Field("render", &game::HitEffect::render);
}
