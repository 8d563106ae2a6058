#pragma once
// Easing functions: map linear progress 0..1 of a tween to eased progress.

namespace Engine {

/// The standard easing shapes. In* start slow, Out* end slow, InOut* both.
enum class Ease {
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
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// How far the Back eases swing past their ends (≈10% overshoot).
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress for linear progress `t` (clamped to 0..1). Every ease maps
/// 0 to exactly 0 and 1 to exactly 1, so tweens land exactly on their values.
/// `overshoot` only affects the Back eases.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace Engine
