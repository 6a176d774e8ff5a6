// The hit flash of a unit: Play() lights its renderer for `time` seconds of game time with the colour
// "_Emission" = (red, green, blue) of `color` times curve(t / time), alpha kept, through a property block;
// when the flash ends (t > time) the component switches itself off and the block is taken away again, so
// the material shows unchanged. It switches itself off when created; with no renderer it touches nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace game {

class HitEffect : public engine::Component {
public:
    engine::Color color = engine::Color::white();
    float time = 1;
    engine::AnimationCurve curve;
    float t = 0;
    engine::Handle<engine::Renderer> render;
    engine::MaterialPropertyBlock block;

    void Play();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace game
