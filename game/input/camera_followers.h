#pragma once
// Simple camera and object followers of the template.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class GameObject;
}

namespace Corvanta::Utility {

/// At every physics step, moves a fraction of the way to the target plus an
/// offset and looks at the target.
class CameraController : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> target;
    /// Fraction of the remaining distance covered per physics step, clamped to 0..1.
    float smoothSpeed = 0.125f;
    /// World offset from the target, metres.
    glm::vec3 offset{0.0f};

    void FixedUpdate() override;
};

/// Copies another object's world position and rotation every frame.
class StackFollow : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> stackpos;

    void Update() override;
};

/// A virtual-camera placeholder with no behaviour.
class VCamController : public Engine::Component {};

}  // namespace Corvanta::Utility
