#pragma once
// Makes a game object's collider a simulated body: plugs fall and get dragged,
// stages are held kinematic until they are complete and drop.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/body_def.h"

namespace Engine {

class Collider;
class PhysicsWorld;

/// Rigid-body settings of its object. The body itself belongs to the first
/// collider on the same object (one collider per Rigidbody; further colliders
/// there just follow the transform). The public fields are read when that
/// body is made (see Collider); change them later through the setters, or
/// call Collider::Rebuild. While no enabled collider carries its body, a
/// dynamic Rigidbody with gravity on still falls: the physics system moves its
/// transform under the world's gravity and its drag (nothing collides with it).
class Rigidbody : public Component {
public:
    /// Kilograms; 0 makes the body static once it is not kinematic.
    float mass = 1.0f;
    /// Held in place and moved only through its transform (MovePosition, tweens).
    bool isKinematic = false;
    /// Linear drag per second: each step v *= 1 / (1 + drag * dt).
    float drag = 0.0f;
    /// Angular drag per second, same formula as drag.
    float angularDrag = 0.05f;
    /// Whether world gravity acts on the body.
    bool useGravity = true;
    /// World axes along which the body may not move.
    AxisLock freezePosition;
    /// World axes about which the body may not rotate.
    AxisLock freezeRotation;

    /// Switches between kinematic and dynamic, keeping the current transform pose.
    void SetKinematic(bool kinematic);
    /// True while the body is kinematic.
    bool IsKinematic() const { return isKinematic; }
    /// Turns world gravity on or off for this body.
    void SetUseGravity(bool useGravity);
    /// Linear and angular drag per second.
    void SetDrag(float linearDrag, float angularDragPerSecond);

    /// Linear velocity in m/s (while no collider carries the body: the velocity of its fall).
    glm::vec3 Velocity() const;
    /// Sets the linear velocity in m/s (while no collider carries the body: the
    /// velocity its fall goes on from); ignored while kinematic. Frozen axes stay 0.
    void SetVelocity(glm::vec3 velocity);
    /// Angular velocity in rad/s about world axes.
    glm::vec3 AngularVelocity() const;
    /// Sets the angular velocity in rad/s; ignored while kinematic.
    void SetAngularVelocity(glm::vec3 velocity);
    /// Adds a force in newtons at the centre of mass for the coming physics step only.
    void AddForce(glm::vec3 force);
    /// Moves the object to a world position (metres). A kinematic body travels
    /// there during the next step and pushes dynamic bodies on its way; a
    /// dynamic one is placed there at the start of the next step.
    void MovePosition(glm::vec3 position);
    /// Turns the object to a world rotation, with the same timing as MovePosition.
    void MoveRotation(glm::quat rotation);

    /// The collider carrying this body (making its body now if due), or nullptr when none does.
    Collider* BodyCollider() const;

    /// Takes over the body of a collider already on the object.
    void OnEnable() override;
    /// Leaves the object's colliders following their transform.
    void OnDisable() override;

private:
    friend class Collider;
    friend class PhysicsSystem;
    void RebuildColliders();
    PhysicsWorld* World() const;
    BodyId Body() const;

    Handle<Collider> collider_;
    /// Velocity of the fall while no collider carries the body.
    glm::vec3 freeVelocity_{0.0f};
};

}  // namespace Engine
