/*
 * Turns linear progress into eased progress with closed formulas, one switch case per shape.
 * Progress is pinned at both ends first, so the formulas only see values strictly between 0 and 1.
 * The bounce shapes and the power shapes other than OutQuad go through small helpers, and the rest
 * are computed in place. Nothing is kept between calls.
 */
#pragma once
// The easing functions inline, for the tween manager's per-frame loops;
// everything else calls EvaluateEase (ease.h), which is this same code.

#include <cmath>
#include <numbers>

#include "engine/tween/ease.h"

namespace Engine {

namespace EaseDetail {

inline constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness that meet at height 1, at t = 1/d1, 2/d1 and 2.5/d1. The joins
// hold because n1 is d1 squared, so neither constant can change alone. For t = 0.5 the second arc
// applies: 0.5 - 0.5455 = -0.0455, giving 0.0156 + 0.75 = 0.7656.
inline float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

inline float Pow(float base, int exponent) {
    float r = 1.0f;
    for (int i = 0; i < exponent; ++i) r *= base;
    return r;
}

inline float InPow(float t, int n) {
    return Pow(t, n);
}
inline float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
inline float InOutPow(float t, int n) {
    if (t < 0.5f) return Pow(2.0f, n - 1) * Pow(t, n);
    return 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

}  // namespace EaseDetail

/// EvaluateEase for the tween manager's inner loops, where the call would cost more than the ease.
[[gnu::always_inline]] inline float EvaluateEaseInline(Ease ease, float t, float overshoot) {
    using namespace EaseDetail;
    // The ends are pinned so that exp/sin rounding never leaves a tween a hair off its end value.
    if (!(t > 0.0f)) return 0.0f;
    // NaN fails the comparison above and has already returned 0. The square roots of the Circ
    // cases need t within 0..1 to stay real.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // Tends to 2^-10, about 0.001, near t = 0, so only the pinned end gives a true 0.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack:
            // Dips below 0 early on: with the default overshoot, t = 0.5 gives about -0.088.
            return (overshoot + 1.0f) * t * t * t - overshoot * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
        }
        case Ease::InOutBack: {
            // The usual InOut scaling of the overshoot, so the swing matches the one-sided eases.
            const float s = overshoot * 1.525f;
            // Both halves give 0.5 at t = 0.5, whatever the overshoot.
            if (t < 0.5f) return (4.0f * t * t * ((s + 1.0f) * 2.0f * t - s)) / 2.0f;
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            // The 10.75 offset puts the sine at -1 when t = 1, so the growing wave ends on 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c5 = 2.0f * kPi / 4.5f;
            const float wave = std::sin((20.0f * t - 11.125f) * c5);
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * wave) / 2.0f
                            : (std::exp2(-20.0f * t + 10.0f) * wave) / 2.0f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only when `ease` holds a value that is no enumerator; progress then stays linear.
    return t;
}

}  // namespace Engine
