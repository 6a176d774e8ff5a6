/*
 * Turns linear progress into eased progress with one closed formula per curve, and turns curve
 * names into enum values. EaseValue clamps its input first, so the formulas only see 0 to 1, but
 * the elastic and back curves return values beyond that range on purpose. The In, Out and InOut
 * forms of a curve are mirrored or half-scaled versions of one shape, and InOut halves meet at
 * 0.5. An unknown name becomes Unset, which eases like OutQuad.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <cstring>

#include "engine/core/math.h"

namespace engine {

namespace {
// Sets how far the back curves overshoot: OutBack peaks at about 1.1, near t = 0.58.
constexpr float kBack = 1.70158f;
// InOutBack halves its result, which would halve the overshoot too; the larger factor brings it
// back to about 0.1 at each end.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kHalfPi = Mathf::PI / 2;

// Four parabolas of equal curvature, each shifted to its own centre and lifted so that neighbours
// meet at 1. At t = 2 / d the second gives 0.25 + 0.75 = 1. For t = 0.5 it gives about 0.0156 +
// 0.75 = 0.7656.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// EaseFromName casts the index to Ease, so the order here must match the enum's values.
const char* const kNames[] = {"Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
                              "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
                              "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
                              "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
                              "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
                              "OutBounce",  "InOutBounce"};
}  // namespace

float EaseValue(Ease ease, float t) {
    // Clamping also keeps the square roots of the circular curves real and lets the tests for
    // exactly 0 and 1 catch out-of-range input.
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(Mathf::PI * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::Unset:
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            // u runs from -1 to 0. Odd powers keep its sign and are added to 1, while even powers,
            // as in OutQuart, are subtracted. For t = 0.5 this gives 1 - 0.125 = 0.875.
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return 1 + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = t - 1;
            return 1 + 16 * u * u * u * u * u;
        }
        case Ease::InExpo:
            // The power never reaches 0: at t = 0 it would still be 2^-10, about 0.001, so the
            // start is returned exactly. OutExpo does the same at its end.
            return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            // s is a quarter period, which puts the sine at -1 when u is 0, so the curve arrives
            // at 1 at full swing.
            const float p = 0.3f, s = p / 4;
            float u = t - 1;
            return -std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * Mathf::PI) / p);
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            const float p = 0.3f, s = p / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * Mathf::PI) / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            const float p = 0.45f, s = p / 4;
            // Rescales t to -1 to 1, so the sign picks the half; at u = 0 the second formula gives
            // -0.5 + 1 = 0.5.
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * Mathf::PI) / p);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - s) * (2 * Mathf::PI) / p) + 1;
        }
        case Ease::InBack:
            // Dips below 0 before rising: t = 0.5 gives about -0.088.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
            // Moves the second half to -1 to 0, where it mirrors the first; both give 0.5 at the
            // joint.
            u -= 2;
            return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
        case Ease::InBounce:
            // An In curve is its Out curve turned around: reversed in time and subtracted from 1.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value without a case above, which then eases linearly.
    return t;
}

// The match is exact and case-sensitive, so "outquad" gives Unset, as a null name does.
Ease EaseFromName(const char* name) {
    if (!name) return Ease::Unset;
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (std::strcmp(kNames[i], name) == 0) return static_cast<Ease>(i);
    }
    return Ease::Unset;
}

}  // namespace engine
