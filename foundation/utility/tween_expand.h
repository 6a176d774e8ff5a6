// Tween shortcuts that take a speed (units per second) instead of a duration: the duration is the distance
// to the end value divided by the speed. A speed that is not positive (or not a number) is refused with an
// error and the value is set at once.
#pragma once

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"

namespace game {

struct TweenExpand {
    // The sprite's alpha to endValue.
    static engine::Tween DOFadeE(engine::SpriteRenderer* sprite, float endValue, float speed);
    // The world X (Y) position to endValue; only that axis changes.
    static engine::Tween DOMoveXE(engine::Transform* t, float endValue, float speed, bool snapping = false);
    static engine::Tween DOMoveYE(engine::Transform* t, float endValue, float speed, bool snapping = false);

    // |end - current| / speed, or 0 (with an error) for a speed that is not positive.
    static float DurationFor(float current, float end, float speed);
};

}  // namespace game
