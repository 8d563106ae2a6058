#pragma once
// Base of every collider: owns one body in the physics world for as long as
// the component is active and enabled.

#include <cstddef>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/body_def.h"

namespace Engine {

class PhysicsSystem;
class Rigidbody;

/// A collision volume on its object. Once it is enabled in a live scene its
/// body is made at the next physics step, raycast or Rigidbody call — so the
/// fields can still be set right after AddComponent — and it is removed at
/// once when the collider is disabled or destroyed: SetEnabled(false)
/// switches its collision off.
///
/// With a Rigidbody on the same object the body is dynamic or kinematic as
/// that Rigidbody says; without one it is a kinematic body that follows its
/// transform each step (a socket trigger under a falling stage follows the
/// stage this way). The object's world scale applies to the shape when the
/// body is made; call Rebuild after changing the shape or scale later.
class Collider : public Component {
public:
    Collider() = default;
    /// Removes the body if one is left.
    ~Collider() override;

    /// Overlap-only: reports OnTriggerEnter and never pushes anything.
    bool isTrigger = false;
    /// Offset of the shape from the object origin, in object space (scaled with the object).
    glm::vec3 center{0.0f};
    /// Coulomb friction; pairs combine by multiplying.
    float friction = 0.6f;
    /// Bounciness 0..1; pairs combine by multiplying.
    float bounciness = 0.0f;
    /// Collision layers as bits: the layers this collider is on and the
    /// layers it meets (BodyDef::collisionLayer). Two colliders touch, and a
    /// trigger senses a collider, only when each is on a layer the other
    /// meets. Read when the body is made; call Rebuild after changing them.
    uint32_t collisionLayer = 1u;
    uint32_t collisionMask = ~0u;

    /// The Rigidbody on this object or the nearest parent with an enabled one, or nullptr.
    Rigidbody* AttachedRigidbody() const;
    /// The body in PhysicsSystem::World(), made now if it is still due; none
    /// while disabled, without a PhysicsSystem, or when the shape is degenerate.
    BodyId Body();
    /// Drops the body; a new one is made from the current fields, scale and pose when next needed.
    void Rebuild();

    /// Schedules the body for the next physics step or first use.
    void OnEnable() override;
    /// Removes the body at once.
    void OnDisable() override;

protected:
    /// The shape in body space, `scale` being the object's absolute world scale.
    virtual ShapeDef BuildShape(glm::vec3 scale) const = 0;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    /// Makes the body if the collider is live and has none yet.
    void EnsureBody();
    void CreateBody();
    void DestroyBody();
    /// True when physics, not the transform, decides where the body is.
    bool IsSimulated() const;
    /// Hands the transform pose to the body when game code moved it since the last step.
    void PushPose();
    /// Writes the simulated pose back into the transform.
    void PullPose();

    PhysicsSystem* system_ = nullptr;
    BodyId body_;
    Handle<Rigidbody> rigidbody_;
    /// The transform pose the body was last given or last wrote back.
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    /// Linear velocity sampled before the step, for collision events.
    glm::vec3 preStepVelocity_{0.0f};
    size_t slot_ = 0;
    /// Between OnEnable and OnDisable.
    bool live_ = false;
    /// The shape could not be built; not retried until Rebuild or re-enabling.
    bool failed_ = false;
};

}  // namespace Engine
