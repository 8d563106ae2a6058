#pragma once
// Decorative objects that swing, slide and spin without tweens.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/rx/subscription.h"
#include "engine/tween/animation_curve.h"

/// Swings the local rotation from `from` to `to` (Euler degrees) along `ease`, as a sawtooth.
class RotateAnimation : public Engine::Component {
public:
    /// Cycles per second.
    float speed = 1.0f;
    /// Seconds added to game time before scaling by speed.
    float offset = 0.0f;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Engine::AnimationCurve ease;
    Engine::Subscription updater;

    void OnEnable() override;
    void OnDisable() override { updater.Dispose(); }
};

/// Moves the local position between `startPos` and `endPos` along `ease`, back
/// and forth. It subscribes once: disabled and enabled again, it stays still.
class SineMoveAnimation : public Engine::Component {
public:
    float speed = 1.0f;
    glm::vec3 startPos{0.0f};
    glm::vec3 endPos{0.0f};
    Engine::AnimationCurve ease;
    Engine::Subscription updater;

    void Start() override;
    void OnDisable() override { updater.Dispose(); }
};

/// Spins about its own axes at `rotationSpeed` degrees per second.
class SimpleRotator : public Engine::Component {
public:
    glm::vec3 rotationSpeed{0.0f};
    void Update() override;
};
