#pragma once
// Binds the physics world to the scene graph: colliders' bodies follow or drive
// their transforms, and step events become OnTriggerEnter / OnCollisionEnter.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/application.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_world.h"

namespace Engine {

class Collider;
class Rigidbody;

/// The nearest collider along a ray.
struct ColliderHit {
    /// The collider hit; valid until it is disabled or destroyed.
    Collider* collider = nullptr;
    /// World-space hit point (metres).
    glm::vec3 point{0.0f};
    /// Unit surface normal at the hit, facing the ray origin.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance from the ray origin (metres).
    float distance = 0.0f;
};

/// Owns the PhysicsWorld of one Application. Add it with
/// `app.AddSystem(std::make_unique<PhysicsSystem>(app))` before loading
/// scenes with colliders; colliders enabled while there is none get no body.
///
/// Each PhysicsStep: bodies whose transform moved since the last step (every
/// kinematic body, and any dynamic one game code or a tween moved) take the
/// transform pose, the world steps, dynamic bodies write their pose back, then
/// the step's events are delivered to every component of both objects.
/// Before that, an enabled, dynamic Rigidbody with gravity on but no collider
/// carrying its body (a stage whose colliders were switched off) falls on
/// under the world's gravity and its drag, moving its transform.
class PhysicsSystem : public FrameSystem {
public:
    /// Registers itself as `app`'s physics system (PhysicsSystem::Current).
    explicit PhysicsSystem(Application& app);
    /// Colliders still registered lose their bodies with the world.
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The current application's physics system; throws std::logic_error when it has none.
    static PhysicsSystem& Current();
    /// Same, or nullptr when there is no application or no physics system.
    static PhysicsSystem* CurrentOrNull();

    /// The world behind the colliders (gravity, direct queries by BodyId).
    PhysicsWorld& World() { return world_; }
    const PhysicsWorld& World() const { return world_; }

    /// Nearest enabled collider along the ray from `origin` along `direction`
    /// (any length) within `maxDistance` metres; triggers only with `hitTriggers`.
    /// Transforms moved since the last step are taken into account.
    std::optional<ColliderHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = 1000.0f,
                                       bool hitTriggers = false);
    /// Hands every moved transform to its body now instead of at the next step.
    void SyncTransforms();
    /// Number of colliders that currently have a body.
    size_t ColliderCount() const { return colliders_.size(); }

    /// One fixed step of `dt` game seconds; called by the Application.
    void PhysicsStep(float dt) override;

private:
    friend class Collider;
    friend class Rigidbody;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    /// Remembers a collider whose body is due; it is made by MakeDueBodies.
    void RequestBody(Collider& collider);
    void MakeDueBodies();
    void Register(Rigidbody& body);
    /// Moves the rigidbodies no collider carries, as their body would.
    void StepFreeBodies(float dt);

    Application& app_;
    PhysicsWorld world_;
    /// Colliders with a body; each knows its index here.
    std::vector<Collider*> colliders_;
    std::vector<Handle<Collider>> due_;
    /// Enabled rigidbodies, which fall on their own while no collider carries them.
    std::vector<Handle<Rigidbody>> rigidbodies_;
};

}  // namespace Engine
