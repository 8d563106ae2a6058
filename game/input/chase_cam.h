#pragma once
// A camera that chases one of several anchors, looks at a target and can shake.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {
class GameObject;
}

namespace Corvanta::Utility {

/// Smoothed chase of the anchor of the current camera mode, run after every
/// per-frame update. While `shakeDuration` is above 0 the camera jitters
/// around its offset from that anchor instead of chasing.
class ChaseCam : public Engine::Component {
public:
    /// What the camera looks at; none: it keeps its rotation.
    Engine::Handle<Engine::GameObject> lookAt;
    /// One anchor per camera mode.
    std::vector<Engine::Handle<Engine::GameObject>> moveTo;
    /// Optional: its up direction is the camera's roll reference.
    Engine::Handle<Engine::GameObject> rollTo;
    /// Smoothing time of position and roll, seconds.
    float chaseTime = 0.5f;
    /// Remaining shake, seconds (of frame time times decreaseFactor).
    float shakeDuration = 0.5f;
    /// Radius of the random shake offset, metres.
    float shakeAmount = 0.7f;
    /// How fast the shake time runs out.
    float decreaseFactor = 1.0f;
    /// The camera's offset from the anchor when the shake started.
    glm::vec3 shakeMoveTo{0.0f};
    glm::vec3 mVelocity{0.0f};
    glm::vec3 mRollVelocity{0.0f};
    /// Index into moveTo.
    int cameraMode = 0;
    /// chaseTime as authored, kept when the component wakes.
    float chaseTimeReserve = 0.5f;

    void Awake() override;
    void LateUpdate() override;

    /// Accepted only when it names an anchor (0 .. moveTo.size() - 1).
    void SetCameraMode(int cMode);
    /// Starts a half-second shake around the camera's present offset from its anchor.
    void Shake();
    /// Puts the current mode's anchor at (-6, 0, 0) in its parent's space.
    void Finish();
    /// Chases four times slower than authored.
    void DisableRotation();
    void EnableRotation();

private:
    /// The current anchor, or nullptr without one (or once it is destroyed).
    Engine::GameObject* Anchor() const;
    /// The anchor's position in the space the camera's local position is in.
    glm::vec3 AnchorInParentSpace() const;
};

}  // namespace Corvanta::Utility
