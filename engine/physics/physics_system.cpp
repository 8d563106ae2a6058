/*
 * Drives the colliders' bodies from the scene graph and carries the results of a step back. A step
 * makes the bodies that are due, moves free rigidbodies, pushes transforms into the world,
 * advances it, pulls simulated poses back and finally turns world events into component callbacks.
 * Colliders travel through the world as 64-bit user ids and are looked up in the registry on
 * return, so results that no longer lead to a collider are dropped. Delivery comes last because
 * callbacks may change the lists the step walks.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/handler_failure.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

namespace {

struct PhysicsSystemSlot {
    PhysicsSystem* system = nullptr;
};

// The high half of the id fills the first ObjectId field and the low half the second:
// 0x0000000500000002 gives {5, 2}. An object of another type yields null.
Collider* ColliderFromUserId(uint64_t userId) {
    const ObjectId id{static_cast<uint32_t>(userId >> 32), static_cast<uint32_t>(userId & 0xffffffffu)};
    return dynamic_cast<Collider*>(CurrentRegistry().Find(id));
}

// Calls `fn` on every live component of `self`'s object, re-checking both
// colliders before each call: an earlier receiver may have destroyed either.
template <class Fn>
void ForEachReceiver(const Handle<Collider>& self, const Handle<Collider>& other, Fn&& fn) {
    Collider* first = self.Get();
    if (!first) return;
    GameObject& object = first->GetGameObject();
    // A snapshot of handles, since a callback may add or remove components while the list is
    // walked.
    std::vector<Handle<Component>> receivers;
    receivers.reserve(object.ComponentCount());
    for (size_t i = 0; i < object.ComponentCount(); ++i) receivers.emplace_back(&object.ComponentAt(i));
    for (const Handle<Component>& handle : receivers) {
        Collider* s = self.Get();
        Collider* o = other.Get();
        // An object destroyed by an earlier receiver hears nothing more, nor about it.
        if (!s || !o || s->GetGameObject().IsDestroyRequested() || o->GetGameObject().IsDestroyRequested())
            return;
        Component* receiver = handle.Get();
        if (!receiver || receiver->IsDestroyRequested() || !receiver->IsActiveAndEnabled()) continue;
        RunContained([&] { fn(*receiver, *s, *o); });
    }
}

// One step event with both colliders resolved before any game code runs.
struct Pending {
    PhysicsEventKind kind;
    // Handles rather than pointers: a callback for an earlier event may destroy either collider
    // before this one is delivered.
    Handle<Collider> a;
    Handle<Collider> b;
    glm::vec3 point;
    glm::vec3 velocityA;
    glm::vec3 velocityB;
};

void Deliver(const Pending& p) {
    if (p.kind == PhysicsEventKind::TriggerEnter) {
        ForEachReceiver(p.a, p.b, [](Component& c, Collider& self, Collider& other) {
            c.OnTriggerEnter(TriggerEvent{&other, &self});
        });
        ForEachReceiver(p.b, p.a, [](Component& c, Collider& self, Collider& other) {
            c.OnTriggerEnter(TriggerEvent{&other, &self});
        });
        return;
    }
    ForEachReceiver(p.a, p.b, [&](Component& c, Collider&, Collider& other) {
        // The relative velocity is the other side's minus the receiver's. With A at 3 and B at -1
        // along x, A's object hears -4 and B's hears 4.
        c.OnCollisionEnter(
            CollisionEvent{&other, other.AttachedRigidbody(), p.point, p.velocityB - p.velocityA});
    });
    ForEachReceiver(p.b, p.a, [&](Component& c, Collider&, Collider& other) {
        c.OnCollisionEnter(
            CollisionEvent{&other, other.AttachedRigidbody(), p.point, p.velocityA - p.velocityB});
    });
}

}  // namespace

PhysicsSystem::PhysicsSystem(Application& app) : app_(app) {
    app_.Statics<PhysicsSystemSlot>().system = this;
}

PhysicsSystem::~PhysicsSystem() {
    // Colliders can outlive the system; clearing both fields keeps them from reaching into a world
    // that is going away.
    for (Collider* collider : colliders_) {
        collider->system_ = nullptr;
        collider->body_ = {};
    }
    PhysicsSystemSlot& slot = app_.Statics<PhysicsSystemSlot>();
    // A system constructed later for the same application may have taken the slot, and then it
    // stays.
    if (slot.system == this) slot.system = nullptr;
}

PhysicsSystem& PhysicsSystem::Current() {
    PhysicsSystem* system = CurrentOrNull();
    if (!system) throw std::logic_error("the application has no PhysicsSystem; add one with AddSystem");
    return *system;
}

PhysicsSystem* PhysicsSystem::CurrentOrNull() {
    Application* app = Application::CurrentOrNull();
    return app ? app->Statics<PhysicsSystemSlot>().system : nullptr;
}

void PhysicsSystem::Register(Collider& collider) {
    collider.slot_ = colliders_.size();
    colliders_.push_back(&collider);
}

void PhysicsSystem::Unregister(Collider& collider) {
    const size_t slot = collider.slot_;
    // The index counts only while the list holds this very collider there, so a repeated call does
    // nothing.
    if (slot >= colliders_.size() || colliders_[slot] != &collider) return;
    // The last collider fills the gap and learns its new index: removing slot 1 of 4 moves slot 3
    // to 1. List order is not kept.
    colliders_[slot] = colliders_.back();
    colliders_[slot]->slot_ = slot;
    colliders_.pop_back();
}

void PhysicsSystem::RequestBody(Collider& collider) {
    due_.emplace_back(&collider);
}

void PhysicsSystem::MakeDueBodies() {
    std::vector<Handle<Collider>> due;
    // Swapped out first, so a request made while bodies are being built goes into a fresh queue
    // instead of disturbing this loop.
    due.swap(due_);
    for (const Handle<Collider>& handle : due)
        if (Collider* collider = handle.Get()) collider->EnsureBody();
}

void PhysicsSystem::SyncTransforms() {
    MakeDueBodies();
    for (Collider* collider : colliders_) collider->PushPose();
}

std::optional<ColliderHit> PhysicsSystem::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  bool hitTriggers) {
    SyncTransforms();
    const std::optional<RaycastHit> hit = world_.Raycast(origin, direction, maxDistance, hitTriggers);
    if (!hit) return std::nullopt;
    Collider* collider = ColliderFromUserId(hit->userId);
    if (!collider) return std::nullopt;
    return ColliderHit{collider, hit->point, hit->normal, hit->distance};
}

void PhysicsSystem::Register(Rigidbody& body) {
    const Handle<Rigidbody> handle(&body);
    // A duplicate entry would make the body fall twice per step.
    if (std::find(rigidbodies_.begin(), rigidbodies_.end(), handle) == rigidbodies_.end())
        rigidbodies_.push_back(handle);
}

void PhysicsSystem::StepFreeBodies(float dt) {
    std::erase_if(rigidbodies_, [](const Handle<Rigidbody>& body) { return !body.IsValid(); });
    const glm::vec3 gravity = world_.GetGravity();
    for (const Handle<Rigidbody>& handle : rigidbodies_) {
        Rigidbody* body = handle.Get();
        if (!body || !body->IsActiveAndEnabled()) continue;
        if (body->isKinematic || !body->useGravity) {
            // Makes a later fall start from rest instead of with leftover speed.
            body->freeVelocity_ = glm::vec3(0.0f);
            continue;
        }
        if (body->BodyCollider()) continue;
        glm::vec3& velocity = body->freeVelocity_;
        // Velocity is finished before the move uses it. From rest with gravity -10, drag 1 and dt
        // 0.1, it becomes -1, then about -0.91 after drag, and the body drops about 0.091.
        velocity += gravity * dt;
        if (body->drag > 0.0f) velocity *= 1.0f / (1.0f + body->drag * dt);
        if (body->freezePosition.x) velocity.x = 0.0f;
        if (body->freezePosition.y) velocity.y = 0.0f;
        if (body->freezePosition.z) velocity.z = 0.0f;
        Transform& transform = body->GetTransform();
        transform.SetPosition(transform.Position() + velocity * dt);
    }
}

void PhysicsSystem::PhysicsStep(float dt) {
    MakeDueBodies();
    StepFreeBodies(dt);
    for (Collider* collider : colliders_) {
        collider->PushPose();
        // Sampled before the solver runs, because contacts change velocities and events report the
        // ones from before the step.
        collider->preStepVelocity_ = world_.GetLinearVelocity(collider->body_);
    }
    world_.Step(dt);
    // Poses go back before delivery, so callbacks read transforms from this step.
    for (Collider* collider : colliders_)
        if (collider->IsSimulated()) collider->PullPose();

    // Resolve every event before the first callback: callbacks create and
    // destroy colliders, which reuses body slots and user ids.
    std::vector<Pending> pending;
    for (const PhysicsEvent& event : world_.Events()) {
        Collider* a = ColliderFromUserId(event.userIdA);
        Collider* b = ColliderFromUserId(event.userIdB);
        if (!a || !b) continue;
        // A stage's own sockets overlap the stage from the start; that is not an entry.
        const Rigidbody* bodyA = a->AttachedRigidbody();
        // The null test matters: two colliders without a rigidbody both give null and would
        // otherwise pass for parts of one body.
        if (bodyA && bodyA == b->AttachedRigidbody()) continue;
        pending.push_back({event.kind, a, b, event.point, a->preStepVelocity_, b->preStepVelocity_});
    }
    for (const Pending& p : pending) Deliver(p);
}

}  // namespace Engine
