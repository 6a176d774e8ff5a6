/*
 * Turns a speed into a duration: each shortcut reads its target's current value at the call, gets
 * the duration from DurationFor and builds an engine tween, or returns a default Tween for a null
 * target.
 */
#include "foundation/utility/tween_expand.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

float TweenExpand::DurationFor(float current, float end, float speed) {
    // Written as a negation so that NaN, which fails the comparison, is refused too.
    if (!(speed > 0)) {
        // |d| / 0 would be an endless (or NaN) duration.
        engine::Debug::LogError(fmt::format("TweenExpand: speed must be positive, got {}", speed));
        return 0;
    }
    // From 1 to 0 at speed 2 this gives 0.5 seconds.
    const float d = std::fabs(end - current) / speed;
    // A tiny speed can overflow the quotient to infinity, and a NaN or infinite position also ends
    // here; the duration is then 0.
    return std::isfinite(d) ? d : 0.0f;
}

engine::Tween TweenExpand::DOFadeE(engine::SpriteRenderer* sprite, float endValue, float speed) {
    if (!sprite) return {};
    engine::Handle<engine::SpriteRenderer> h(sprite);
    return engine::tween::To<float>(
        sprite, engine::TweenKind::Fade, [h] { return h ? h->color.a : 0.0f; },
        [h](float a) {
            if (auto* s = h.get()) s->color.a = a;
        },
        endValue, DurationFor(sprite->color.a, endValue, speed));
}

engine::Tween TweenExpand::DOMoveXE(engine::Transform* t, float endValue, float speed, bool snapping) {
    if (!t) return {};
    return engine::tween::MoveX(t, endValue, DurationFor(t->position().x, endValue, speed), snapping);
}

engine::Tween TweenExpand::DOMoveYE(engine::Transform* t, float endValue, float speed, bool snapping) {
    if (!t) return {};
    return engine::tween::MoveY(t, endValue, DurationFor(t->position().y, endValue, speed), snapping);
}

}  // namespace game
