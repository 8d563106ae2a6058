/*
 * Gives a collider its body in the physics world and keeps that body and the object's transform in
 * step. Enabling or rebuilding only requests a body; CreateBody makes it later, from the fields,
 * scale and pose of that moment, and registers the collider with the PhysicsSystem. From then on
 * PushPose carries moves made by game code into the world, and PullPose writes simulated motion
 * back. Both compare against or refresh the same remembered pose, and both need a body to exist.
 * DestroyBody undoes CreateBody and ends every path: disabling, rebuilding and destruction.
 */
#include "engine/physics/collider.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

namespace {

uint64_t UserIdOf(const Object& object) {
    const ObjectId id = object.Id();
    // Index in the high half, generation in the low: index 3, generation 2 gives
    // 0x0000000300000002, so a reused index still yields a different key.
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

bool Usable(const Rigidbody* body) {
    return body && body->Enabled() && !body->IsDestroyRequested();
}

}  // namespace

Collider::~Collider() {
    DestroyBody();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The walk starts at this object, and a disabled or dying Rigidbody is passed over, so a
    // parent's can be found instead.
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent()) {
        std::vector<Rigidbody*> bodies;
        o->GetComponents<Rigidbody>(bodies);
        for (Rigidbody* body : bodies)
            if (Usable(body)) return body;
    }
    return nullptr;
}

void Collider::OnEnable() {
    live_ = true;
    failed_ = false;
    if (PhysicsSystem* system = FindSystem<PhysicsSystem>()) {
        system->RequestBody(*this);
    } else if (Application* app = Application::CurrentOrNull()) {
        app->Log().Warning("Collider on '" + GetGameObject().Name() +
                           "' has no body: add a PhysicsSystem before enabling colliders");
    }
}

void Collider::OnDisable() {
    live_ = false;
    DestroyBody();
}

void Collider::Rebuild() {
    DestroyBody();
    failed_ = false;
    // While disabled, only the old body is dropped; OnEnable requests the new one.
    if (!live_) return;
    if (PhysicsSystem* system = FindSystem<PhysicsSystem>()) system->RequestBody(*this);
}

BodyId Collider::Body() {
    EnsureBody();
    return body_;
}

void Collider::EnsureBody() {
    if (live_ && !failed_ && body_.IsNone() && IsActiveAndEnabled()) CreateBody();
}

bool Collider::IsSimulated() const {
    // Empty for a collider that merely follows its transform, so such a collider is not simulated
    // whatever Rigidbody sits above it.
    const Rigidbody* body = rigidbody_.Get();
    return body && !body->isKinematic && body->mass > 0.0f;
}

void Collider::CreateBody() {
    if (!body_.IsNone()) return;
    PhysicsSystem* system = FindSystem<PhysicsSystem>();
    if (!system) return;

    const Transform& transform = GetTransform();
    // A mirrored scale of -2 counts as 2, which keeps the shape's sizes positive; a center of 0.5
    // on that axis then becomes an offset of 1.
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    BodyDef def;
    def.position = transform.Position();
    def.rotation = transform.Rotation();
    def.shapeOffset = center * scale;
    def.isTrigger = isTrigger;
    def.friction = friction;
    def.restitution = bounciness;
    def.userId = UserIdOf(*this);
    def.collisionLayer = collisionLayer;
    def.collisionMask = collisionMask;
    // A collider and the colliders below the same Rigidbody are one thing: a
    // plug's look trigger rides on the plug, a socket trigger on its stage.
    if (const Rigidbody* owner = AttachedRigidbody()) def.ownerKey = UserIdOf(owner->GetGameObject());

    // Only one collider can carry a Rigidbody's body; a second one on the same
    // object rides along as a transform follower.
    Rigidbody* rigidbody = GetComponent<Rigidbody>();
    if (Usable(rigidbody) && (!rigidbody->collider_ || rigidbody->collider_.Get() == this)) {
        def.mass = rigidbody->mass;
        def.kinematic = rigidbody->isKinematic;
        def.linearDrag = rigidbody->drag;
        def.angularDrag = rigidbody->angularDrag;
        def.useGravity = rigidbody->useGravity;
        def.freezePosition = rigidbody->freezePosition;
        def.freezeRotation = rigidbody->freezeRotation;
        rigidbody_ = rigidbody;
    } else {
        def.mass = 0.0f;
        def.kinematic = true;
        def.useGravity = false;
        rigidbody = nullptr;
        rigidbody_ = nullptr;
    }

    try {
        def.shape = BuildShape(scale);
        body_ = system->World().CreateBody(def);
    } catch (const std::invalid_argument& error) {
        // A zero-scaled prop must not take the level down with it.
        system->app_.Log().Error("Collider on '" + GetGameObject().Name() + "' has no body: " + error.what());
        rigidbody_ = nullptr;
        failed_ = true;
        return;
    }
    // Claimed only after the body exists, so a collider whose shape failed does not keep another
    // one from carrying this Rigidbody.
    if (rigidbody) rigidbody->collider_ = this;
    system_ = system;
    // Starting from the creation pose makes the next PushPose do nothing unless the transform has
    // moved since.
    lastPosition_ = def.position;
    lastRotation_ = def.rotation;
    preStepVelocity_ = glm::vec3(0.0f);
    system->Register(*this);
}

void Collider::DestroyBody() {
    if (Rigidbody* rigidbody = rigidbody_.Get(); rigidbody && rigidbody->collider_.Get() == this)
        rigidbody->collider_ = nullptr;
    rigidbody_ = nullptr;
    // No system means no body was made or it is already gone, so the destructor may follow
    // OnDisable without harm.
    if (!system_) return;
    system_->World().DestroyBody(body_);
    system_->Unregister(*this);
    system_ = nullptr;
    body_ = {};
}

void Collider::PushPose() {
    const Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    // The comparison is exact: even the smallest change counts as a move.
    if (position == lastPosition_ && rotation == lastRotation_) return;
    PhysicsWorld& world = system_->World();
    world.SetPosition(body_, position);
    world.SetRotation(body_, rotation);
    lastPosition_ = position;
    lastRotation_ = rotation;
}

void Collider::PullPose() {
    const PhysicsWorld& world = system_->World();
    Transform& transform = GetTransform();
    transform.SetPosition(world.GetPosition(body_));
    transform.SetRotation(world.GetRotation(body_));
    // Remember what the transform reports, not what was written: a parent's
    // inverse or a renormalised quaternion may differ in the last bits, and
    // that alone must not read as game code moving the body.
    lastPosition_ = transform.Position();
    lastRotation_ = transform.Rotation();
}

}  // namespace Engine
