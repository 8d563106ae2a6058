#pragma once
// Ready-made tweens of common properties. Each one targets the object that
// owns the property, so destroying that object silently drops its tweens.

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"

namespace Engine {

/// Tweens a float property owned by `target` (canvas-group alpha, audio volume, time scale, ...).
inline TweenHandle TweenFloat(TweenManager& tweens, ObjectId target, std::function<float()> getter,
                              std::function<void(float)> setter, float endValue, float duration) {
    return tweens.To<float>(std::move(getter), std::move(setter), endValue, duration).SetTarget(target);
}

/// Tweens a 2D property owned by `target` (UI rect size, anchored position, ...).
inline TweenHandle TweenVector2(TweenManager& tweens, ObjectId target, std::function<glm::vec2()> getter,
                                std::function<void(glm::vec2)> setter, glm::vec2 endValue, float duration) {
    return tweens.To<glm::vec2>(std::move(getter), std::move(setter), endValue, duration).SetTarget(target);
}

/// Tweens an RGBA colour owned by `target` (material colour, text colour, ...), components 0..1.
inline TweenHandle TweenColor(TweenManager& tweens, ObjectId target, std::function<glm::vec4()> getter,
                              std::function<void(glm::vec4)> setter, glm::vec4 endColor, float duration) {
    return tweens.To<glm::vec4>(std::move(getter), std::move(setter), endColor, duration).SetTarget(target);
}

/// Moves `transform` to the world-space `endValue`. The transform must outlive the tween or its
/// owner must be destroyed first (it is, for a transform and its game object).
inline TweenHandle TweenPosition(TweenManager& tweens, Transform& transform, glm::vec3 endValue,
                                 float duration) {
    Transform* t = &transform;
    return tweens
        .To<glm::vec3>([t] { return t->Position(); }, [t](glm::vec3 v) { t->SetPosition(v); }, endValue,
                       duration)
        .SetTarget(transform.Owner().Id());
}

/// Moves `transform` to `endValue` in its parent's space.
inline TweenHandle TweenLocalPosition(TweenManager& tweens, Transform& transform, glm::vec3 endValue,
                                      float duration) {
    Transform* t = &transform;
    return tweens
        .To<glm::vec3>([t] { return t->LocalPosition(); }, [t](glm::vec3 v) { t->SetLocalPosition(v); },
                       endValue, duration)
        .SetTarget(transform.Owner().Id());
}

/// Scales `transform` to the local scale `endValue` (world scale cannot be set directly).
inline TweenHandle TweenScale(TweenManager& tweens, Transform& transform, glm::vec3 endValue,
                              float duration) {
    Transform* t = &transform;
    return tweens
        .To<glm::vec3>([t] { return t->LocalScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); }, endValue,
                       duration)
        .SetTarget(transform.Owner().Id());
}

/// Hops `transform` to the world-space `endValue` (coins flying to the counter).
inline TweenHandle JumpPosition(TweenManager& tweens, Transform& transform, glm::vec3 endValue,
                                float jumpPower, int jumpCount, float duration) {
    Transform* t = &transform;
    return tweens
        .Jump<glm::vec3>([t] { return t->Position(); }, [t](glm::vec3 v) { t->SetPosition(v); }, endValue,
                         jumpPower, jumpCount, duration)
        .SetTarget(transform.Owner().Id());
}

/// Hops `transform` to `endValue` in its parent's space.
inline TweenHandle JumpLocalPosition(TweenManager& tweens, Transform& transform, glm::vec3 endValue,
                                     float jumpPower, int jumpCount, float duration) {
    Transform* t = &transform;
    return tweens
        .Jump<glm::vec3>([t] { return t->LocalPosition(); }, [t](glm::vec3 v) { t->SetLocalPosition(v); },
                         endValue, jumpPower, jumpCount, duration)
        .SetTarget(transform.Owner().Id());
}

/// Punches the local scale (counter and countdown pulses); ends exactly at the scale it started from.
inline TweenHandle PunchScale(TweenManager& tweens, Transform& transform, glm::vec3 strength, float duration,
                              int vibrato = 10, float elasticity = 1.0f) {
    Transform* t = &transform;
    return tweens
        .Punch<glm::vec3>([t] { return t->LocalScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); },
                          strength, duration, vibrato, elasticity)
        .SetTarget(transform.Owner().Id());
}

/// Punches the local position; ends exactly where it started.
inline TweenHandle PunchPosition(TweenManager& tweens, Transform& transform, glm::vec3 strength,
                                 float duration, int vibrato = 10, float elasticity = 1.0f) {
    Transform* t = &transform;
    return tweens
        .Punch<glm::vec3>([t] { return t->LocalPosition(); }, [t](glm::vec3 v) { t->SetLocalPosition(v); },
                          strength, duration, vibrato, elasticity)
        .SetTarget(transform.Owner().Id());
}

}  // namespace Engine
