#pragma once
// What a component hears from the physics step: a collider entering a trigger,
// or two solid colliders starting to touch.

#include <glm/vec3.hpp>

namespace Engine {

class Collider;
class Rigidbody;

/// Handed to OnTriggerEnter. Both pointers are valid only during the callback.
struct TriggerEvent {
    /// The collider on the other side of the overlap (the plug, when a socket hears it).
    Collider* other = nullptr;
    /// The collider of the receiving object that took part.
    Collider* self = nullptr;
};

/// Handed to OnCollisionEnter. Pointers are valid only during the callback.
struct CollisionEvent {
    /// The collider that was hit.
    Collider* other = nullptr;
    /// The other collider's attached Rigidbody, or nullptr when it has none.
    Rigidbody* otherBody = nullptr;
    /// World-space point of the deepest contact (metres).
    glm::vec3 point{0.0f};
    /// Velocity of the other body relative to the receiver just before the step (m/s).
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace Engine
