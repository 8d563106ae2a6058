#pragma once
// The capsule mover of a walking character.

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Corvanta::InputSystem {

/// Moves its object as an upright capsule that slides along the solid box
/// colliders of the loaded scenes instead of passing through them. Only
/// boxes turned about the vertical axis are walls to it (the template's
/// obstacles); boxes wholly below the capsule's bottom are floor and ignored.
/// No gravity: the caller decides the height.
class CharacterController : public Engine::Component {
public:
    /// Capsule radius and full height, metres; `center` is its middle relative to the object.
    float radius = 0.5f;
    float height = 2.0f;
    glm::vec3 center{0.0f};

    /// Moves by `motion` (world metres), pushed out of the walls on the way.
    /// Long moves are cut into steps of at most half the radius, so a thin wall is not skipped.
    void Move(glm::vec3 motion);
    /// The movement of the last Move divided by that frame's time, metres per second.
    glm::vec3 Velocity() const { return velocity_; }

private:
    void PushOutOfWalls();
    glm::vec3 velocity_{0.0f};
};

}  // namespace Corvanta::InputSystem
