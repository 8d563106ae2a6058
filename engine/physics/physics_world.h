#pragma once
// The rigid-body world behind stages, plugs and sockets: one Bullet discrete
// dynamics world stepped at the game's fixed rate. It knows nothing about game
// objects; callers tag bodies with an opaque userId and get it back in events
// and raycast hits.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/body_def.h"
#include "engine/physics/physics_events.h"

namespace Engine {

/// A physics world. Not thread-safe: create, step and query on the main thread only.
/// Every call taking a BodyId ignores none and stale ids (getters return defaults).
class PhysicsWorld {
public:
    /// Empty world with gravity (0, -9.81, 0) m/s².
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World gravity in m/s²; applies to every body with useGravity.
    void SetGravity(glm::vec3 gravity);
    /// World gravity in m/s².
    glm::vec3 GetGravity() const;

    /// Advances exactly one fixed step of `dt` seconds of game time (no sub-steps, no
    /// interpolation) and replaces Events(). dt <= 0 does nothing.
    void Step(float dt);
    /// Pairs that began overlapping during the last Step, ordered by body slot.
    /// Valid until the next Step.
    const std::vector<PhysicsEvent>& Events() const;

    /// Body pairs the last Step looked at.
    struct PairCounts {
        /// Pairs whose bounds overlapped and whose motion types and owners let them meet.
        size_t overlapping = 0;
        /// Those of them whose layers meet: the pairs whose contacts were computed.
        size_t computed = 0;
    };
    /// Pair counts of the last Step (zero before the first).
    PairCounts LastStepPairs() const;

    /// Creates a body from `def`. Throws std::invalid_argument for degenerate shapes
    /// or a negative/non-finite mass.
    BodyId CreateBody(const BodyDef& def);
    /// Removes the body; its id and every copy of it become stale.
    void DestroyBody(BodyId id);
    /// True while `id` names a live body.
    bool IsAlive(BodyId id) const;
    /// Number of live bodies.
    size_t BodyCount() const;
    /// The userId given at creation; 0 for a stale id.
    uint64_t GetUserId(BodyId id) const;

    /// World position of the body origin (metres).
    glm::vec3 GetPosition(BodyId id) const;
    /// Teleports a dynamic or static body. A kinematic body is moved there by the next
    /// Step, pushing what lies in its way.
    void SetPosition(BodyId id, glm::vec3 position);
    /// World rotation of the body.
    glm::quat GetRotation(BodyId id) const;
    /// Same rules as SetPosition.
    void SetRotation(BodyId id, glm::quat rotation);

    /// Linear velocity in m/s. For kinematic bodies, the speed of their last move.
    glm::vec3 GetLinearVelocity(BodyId id) const;
    /// Sets the linear velocity of a dynamic body (m/s); frozen axes stay at 0.
    void SetLinearVelocity(BodyId id, glm::vec3 velocity);
    /// Angular velocity in rad/s, world axes.
    glm::vec3 GetAngularVelocity(BodyId id) const;
    /// Sets the angular velocity of a dynamic body (rad/s); frozen axes stay at 0.
    void SetAngularVelocity(BodyId id, glm::vec3 velocity);
    /// Adds a force in newtons at the centre of mass, acting during the next Step only.
    void AddForce(BodyId id, glm::vec3 force);

    /// Switches between kinematic (held, moved by SetPosition) and dynamic (falls with
    /// its def mass). A body with mass 0 turned dynamic stays static.
    void SetKinematic(BodyId id, bool kinematic);
    /// True for kinematic bodies.
    bool IsKinematic(BodyId id) const;
    /// A disabled body keeps its state but takes part in nothing: no contacts, no
    /// triggers, no raycast hits. Re-enabling reports overlaps again as new.
    void SetCollisionEnabled(BodyId id, bool enabled);
    /// False while collision is disabled (or the id is stale).
    bool IsCollisionEnabled(BodyId id) const;
    /// Whether world gravity acts on the body.
    void SetUseGravity(BodyId id, bool useGravity);
    /// Drag per second for linear and angular velocity (see BodyDef::linearDrag).
    void SetDrag(BodyId id, float linearDrag, float angularDrag);

    /// Nearest enabled body hit by the ray from `origin` along `direction` (need not be
    /// unit length) within `maxDistance` metres. Triggers are skipped unless `hitTriggers`.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      bool hitTriggers) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
