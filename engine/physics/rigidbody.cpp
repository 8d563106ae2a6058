/*
 * Forwards motion calls and setting changes to the physics body held by a collider on the same
 * object. The accessors look that collider up through collider_, which can make a body that is
 * still due. World() and Body() come back empty when no collider carries one; linear velocity then
 * lives in freeVelocity_, angular velocity reads zero and forces have no effect. Enabling or
 * disabling rebuilds the object's live colliders, while position and rotation go through the
 * transform.
 */
#include "engine/physics/rigidbody.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace Engine {

Collider* Rigidbody::BodyCollider() const {
    if (Collider* collider = collider_.Get()) return collider;
    // Velocity set right after AddComponent must not be lost to a body still due.
    std::vector<Collider*> colliders;
    GetGameObject().GetComponents<Collider>(colliders);
    for (Collider* collider : colliders) {
        // EnsureBody may bind collider_ as a side effect, so the handle is read again after each
        // call and the first bound collider ends the search.
        collider->EnsureBody();
        if (Collider* bound = collider_.Get()) return bound;
    }
    return nullptr;
}

PhysicsWorld* Rigidbody::World() const {
    const Collider* collider = BodyCollider();
    return collider && collider->system_ ? &collider->system_->World() : nullptr;
}

BodyId Rigidbody::Body() const {
    const Collider* collider = BodyCollider();
    return collider ? collider->body_ : BodyId{};
}

void Rigidbody::RebuildColliders() {
    // The whole object is going: its colliders remove their own bodies.
    if (GetGameObject().IsDestroyRequested()) return;
    // The list is a local copy, and colliders that are not live are passed over.
    std::vector<Collider*> colliders;
    GetGameObject().GetComponents<Collider>(colliders);
    for (Collider* collider : colliders)
        if (collider->live_) collider->Rebuild();
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* physics = PhysicsSystem::CurrentOrNull()) physics->Register(*this);
    RebuildColliders();
}

void Rigidbody::OnDisable() {
    RebuildColliders();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    // The flag is stored before the lookup because BodyCollider may make the body right now, and
    // body creation reads the public fields.
    isKinematic = kinematic;
    Collider* collider = BodyCollider();
    if (!collider || !collider->system_) return;
    // A stage moved by code this frame must switch where it now stands.
    collider->PushPose();
    collider->system_->World().SetKinematic(collider->body_, kinematic);
}

void Rigidbody::SetUseGravity(bool enabled) {
    useGravity = enabled;
    if (PhysicsWorld* world = World()) world->SetUseGravity(Body(), enabled);
}

void Rigidbody::SetDrag(float linearDrag, float angularDragPerSecond) {
    drag = linearDrag;
    angularDrag = angularDragPerSecond;
    if (PhysicsWorld* world = World()) world->SetDrag(Body(), linearDrag, angularDragPerSecond);
}

glm::vec3 Rigidbody::Velocity() const {
    const PhysicsWorld* world = World();
    return world ? world->GetLinearVelocity(Body()) : freeVelocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    // World() runs first and may make the body, so Body() then finds it through collider_.
    if (PhysicsWorld* world = World()) {
        world->SetLinearVelocity(Body(), velocity);
        return;
    }
    // No collider carries the body: the velocity its fall starts with.
    if (isKinematic) return;
    // With only y frozen, a velocity of (2, -5, 1) is stored as (2, 0, 1).
    if (freezePosition.x) velocity.x = 0.0f;
    if (freezePosition.y) velocity.y = 0.0f;
    if (freezePosition.z) velocity.z = 0.0f;
    freeVelocity_ = velocity;
}

glm::vec3 Rigidbody::AngularVelocity() const {
    const PhysicsWorld* world = World();
    return world ? world->GetAngularVelocity(Body()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    if (PhysicsWorld* world = World()) world->SetAngularVelocity(Body(), velocity);
}

void Rigidbody::AddForce(glm::vec3 force) {
    if (PhysicsWorld* world = World()) world->AddForce(Body(), force);
}

void Rigidbody::MovePosition(glm::vec3 position) {
    GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    GetTransform().SetRotation(rotation);
}

}  // namespace Engine
