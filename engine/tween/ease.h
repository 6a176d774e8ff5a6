// The standard easing curves (Penner's equations), sampled on a 0..1 progress.
#pragma once

namespace engine {

enum class Ease {
    Unset,  // the player's default (OutQuad)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value at progress t (clamped to 0..1). Back and elastic curves overshoot 0..1 on purpose.
float EaseValue(Ease ease, float t);

// Ease names as written in templates ("OutBack"); Unset for an unknown name.
Ease EaseFromName(const char* name);

}  // namespace engine
