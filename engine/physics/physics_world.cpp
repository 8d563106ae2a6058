/*
 * Wraps a Bullet dynamics world behind generation-checked body ids. Creating a body validates its
 * definition, builds shapes and rigid body, and files it in a slot whose index is also Bullet's
 * user index, which leads contacts and ray hits back to it. A step applies drag, advances Bullet
 * once, refreshes bounds and diffs the contacts into events. Pairs pass the group masks and the
 * owner filter in the broadphase, then the layer test in the near callback. A change of motion
 * type takes the body out of the world and adds it again. Calls on a dead id do nothing or return
 * a neutral value.
 */
#include "engine/physics/physics_world.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/collision_shapes.h"
#include "engine/physics/contact_tracker.h"

namespace Engine {

namespace {

// Broadphase groups. Bullet's default filter would pair a kinematic plug with a
// static socket never, because both land in its "static" group; these masks say
// who may meet whom instead.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupKinematic = 1 << 1;
constexpr int kGroupStatic = 1 << 2;
constexpr int kGroupTrigger = 1 << 3;

btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
// glm::quat is constructed with w first and btQuaternion with w last; mixing up the two orders
// still compiles but gives a wrong rotation.
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// One multiplier per axis, 0 for locked and 1 for free: locking only y yields (1, 0, 1).
btVector3 Unlocked(AxisLock lock) {
    return {lock.x ? 0.0f : 1.0f, lock.y ? 0.0f : 1.0f, lock.z ? 0.0f : 1.0f};
}

// NaN would fail the comparison anyway, but positive infinity would pass it, hence the isfinite
// test.
bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0.0f;
}

// Runs before anything is built, so a refused definition leaves the world as it was. The geometry
// is left to BuildCollisionShapes, which throws by itself.
void ValidateDef(const BodyDef& def) {
    auto fail = [](const std::string& what) {
        throw std::invalid_argument("PhysicsWorld::CreateBody: " + what);
    };
    if (!NonNegative(def.mass)) fail("mass must be finite and >= 0 kg");
    if (!NonNegative(def.linearDrag) || !NonNegative(def.angularDrag)) fail("drag must be finite and >= 0");
    if (!NonNegative(def.friction) || !NonNegative(def.restitution)) {
        fail("friction and restitution must be finite and >= 0");
    }
    const glm::vec3 p = def.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) fail("position is not finite");
}

}  // namespace

// Everything one body owns. Members are destroyed in reverse order, so the rigid body goes before
// the motion state and shapes it points to; keep that order. Bodies live on the heap, so Bullet's
// user pointer to one stays valid when the slot list grows.
struct Body {
    CollisionShapes shapes;
    std::unique_ptr<btDefaultMotionState> motionState;
    std::unique_ptr<btRigidBody> rigidBody;
    uint64_t userId = 0;
    // 0 means no owner, so such a body is never held back by OwnerFilter.
    uint64_t ownerKey = 0;
    // Layer and mask are set only in CreateBody. A pair kept apart holds on to its ApartPair, so
    // changing them later would also require dropping that algorithm, or the pair would go on
    // without contacts.
    uint32_t collisionLayer = 1u;
    uint32_t collisionMask = ~0u;
    float mass = 0.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    btVector3 linearFactor{1.0f, 1.0f, 1.0f};
    btVector3 angularFactor{1.0f, 1.0f, 1.0f};
    bool kinematic = false;
    bool trigger = false;
    bool useGravity = true;
    // What the caller asked for, while inWorld tells whether Bullet holds the body now. The two
    // differ for a moment during a kinematic switch.
    bool enabled = true;
    bool inWorld = false;

    // The mass is kept while a body is kinematic, so switching back makes it dynamic with the same
    // mass.
    bool IsDynamic() const { return !kinematic && mass > 0.0f; }
};

namespace {

// Bullet's own group and mask test, plus: parts of one owner never pair.
struct OwnerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Each group must be in the other's mask. A trigger and a static body fail here: the
        // static group is 4, the trigger's mask is 1 | 2 = 3, and 4 & 3 is 0.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* bodyA =
            static_cast<const Body*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
        const auto* bodyB =
            static_cast<const Body*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
        return !(bodyA && bodyB && bodyA->ownerKey != 0 && bodyA->ownerKey == bodyB->ownerKey);
    }
};

// Bullet's dispatcher, counting what each step's narrowphase is handed.
struct CountingDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsWorld::PairCounts counts;
};

// Both directions have to agree. A body on layer 2 with mask 3 does not meet one on layer 1 with
// mask 1, because 2 & 1 is 0.
bool LayersMeet(const Body& a, const Body& b) {
    return (a.collisionLayer & b.collisionMask) != 0 && (b.collisionLayer & a.collisionMask) != 0;
}

// Stands in for the contact algorithm of a pair whose layers keep it apart:
// no narrowphase at all, only the empty manifold a convex pair would have
// made at the same moment. Bullet solves contacts in the order of its
// manifold list, which shifts whenever a manifold comes or goes; holding this
// one keeps every other contact, and so the motion of every body, exactly as
// it was while the pair was still computed.
class ApartPair : public btCollisionAlgorithm {
public:
    // The manifold is taken at construction and handed back by the destructor, so it lives exactly
    // as long as the pair's algorithm.
    ApartPair(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObject* a,
              const btCollisionObject* b)
        : btCollisionAlgorithm(info), manifold_(m_dispatcher->getNewManifold(a, b)) {}
    ~ApartPair() override { m_dispatcher->releaseManifold(manifold_); }
    ApartPair(const ApartPair&) = delete;
    ApartPair& operator=(const ApartPair&) = delete;

    // With no contact ever added, the solver has nothing to act on, and ContactTracker skips the
    // manifold on its point count.
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means no impact within the step.
        return btScalar(1);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(manifold_); }

private:
    btPersistentManifold* manifold_;
};

// Bullet's narrowphase for every broadphase pair, except pairs whose layers
// keep them apart: those stay in the broadphase (see ApartPair) and cost
// nothing more.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const auto* bodyA = static_cast<const Body*>(a->getUserPointer());
    const auto* bodyB = static_cast<const Body*>(b->getUserPointer());
    // The cast relies on Impl installing this callback on its own CountingDispatcher.
    PhysicsWorld::PairCounts& counts = static_cast<CountingDispatcher&>(dispatcher).counts;
    // Counts every pair handed over, while computed leaves out those kept apart by layers: 10
    // pairs with 3 kept apart give 10 and 7.
    ++counts.overlapping;
    if (!bodyA || !bodyB || LayersMeet(*bodyA, *bodyB)) {
        ++counts.computed;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // A placeholder from an earlier step is kept, so its manifold stays in place. The
    // needsCollision test is the one Bullet's default callback makes, so no manifold appears where
    // Bullet would have made none.
    if (pair.m_algorithm || !dispatcher.needsCollision(a, b)) return;
    btCollisionAlgorithmConstructionInfo construction;
    construction.m_dispatcher1 = &dispatcher;
    // Bullet destroys a pair's algorithm in place and returns its memory to the dispatcher, so the
    // memory has to come from there and not from plain new.
    void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(ApartPair));
    pair.m_algorithm = new (memory) ApartPair(construction, a, b);
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Slot {
        std::unique_ptr<Body> body;
        // Moves on with each destroy, so ids handed out for an earlier body in this slot stop
        // matching.
        uint32_t generation = 1;
    };

    HullCache hulls;
    OwnerFilter ownerFilter;
    btDefaultCollisionConfiguration config{PoolSizes()};
    CountingDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after the four parts it points to, so it is built after them and destroyed before
    // them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Slot> slots{1};  // slot 0 is the "none" id
    std::vector<uint32_t> freeSlots;
    // Kept separately because slots also counts slot 0 and the freed ones.
    size_t liveCount = 0;
    ContactTracker tracker;
    std::vector<BeganPair> began;
    std::vector<PhysicsEvent> events;

    // Bullet's default pools hold 4096 contact manifolds and 4096 pair
    // algorithms, about 4 MB written through when the world is made; a level
    // has a few hundred pairs at most. Past its pool Bullet allocates each one
    // on its own, so a bigger scene still works.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    Impl() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&ownerFilter);
        dispatcher.setNearCallback(&NearCallback);
    }

    // The slots are declared after the world and so are destroyed before it. Taking the bodies out
    // first keeps the world from holding pointers to dead ones.
    ~Impl() {
        for (Slot& slot : slots) {
            if (slot.body) RemoveFromWorld(*slot.body);
        }
    }

    // The one way from an id to a body. Once the body behind {3, 1} is destroyed, slot 3 has a new
    // generation, so the old id gives null even when the slot is in use again.
    Body* Find(BodyId id) const {
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.body.get() : nullptr;
    }

    // Does nothing for a disabled or already added body. The order of the cases matters: a
    // kinematic trigger is filed as a trigger, and a kinematic body without mass as kinematic
    // rather than static.
    void AddToWorld(Body& body) {
        if (!body.enabled || body.inWorld) return;
        int group = kGroupDynamic;
        // OwnerFilter needs both masks to agree, so letting two groups meet means editing the mask
        // on each side.
        int mask = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupTrigger;
        if (body.trigger) {
            group = kGroupTrigger;
            mask = kGroupDynamic | kGroupKinematic;
        } else if (body.kinematic) {
            group = kGroupKinematic;
            mask = kGroupDynamic | kGroupTrigger;
        } else if (body.mass == 0.0f) {
            group = kGroupStatic;
            mask = kGroupDynamic;
        }
        // Sleeping bodies stop reporting triggers and miss teleported kinematic
        // neighbours; a level holds a few dozen bodies, so nothing ever sleeps.
        body.rigidBody->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.rigidBody.get(), group, mask);
        body.inWorld = true;
    }

    void RemoveFromWorld(Body& body) {
        if (!body.inWorld) return;
        world.removeRigidBody(body.rigidBody.get());
        body.inWorld = false;
    }

    void ApplyGravityFlag(Body& body) {
        btRigidBody& rb = *body.rigidBody;
        if (body.useGravity && body.IsDynamic()) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(world.getGravity());
        } else {
            // Zero gravity alone would not last: Bullet writes the world's gravity into bodies
            // without this flag when they are added or when the world's gravity changes.
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
    }

    // Must run while the body is out of the world: Bullet files bodies by motion
    // type when they are added.
    void ApplyMotionType(Body& body) {
        btRigidBody& rb = *body.rigidBody;
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        // Inertia follows from shape and mass. Bodies that are not dynamic get zero for both,
        // which Bullet takes as immovable.
        if (body.IsDynamic()) rb.getCollisionShape()->calculateLocalInertia(body.mass, inertia);
        rb.setMassProps(body.IsDynamic() ? body.mass : 0.0f, inertia);
        // Read after setMassProps, which sets or clears the static flag by mass. The kinematic and
        // trigger bits are cleared first so that nothing remains from an earlier mode.
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (body.kinematic) {
            // The zero mass given above has marked the body static, so that flag is exchanged for
            // the kinematic one.
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        // ContactTracker and RayCallback recognise a trigger by this same flag.
        if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        // The factors scale the inverse mass, so they go after setMassProps.
        rb.setLinearFactor(body.linearFactor);
        rb.setAngularFactor(body.angularFactor);
        rb.updateInertiaTensor();
        // Becoming kinematic or static drops leftover velocity; becoming dynamic leaves the
        // velocity as it is.
        if (!body.IsDynamic()) {
            rb.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            rb.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        }
        ApplyGravityFlag(body);
    }

    // A kinematic body's velocity is derived from its last transform; resetting that
    // keeps a mode switch or re-enable from reading as one huge jump.
    static void HoldInPlace(Body& body) {
        btRigidBody& rb = *body.rigidBody;
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        body.motionState->setWorldTransform(rb.getWorldTransform());
    }

    void SetTransform(Body& body, const btTransform& transform) {
        btRigidBody& rb = *body.rigidBody;
        // Bullet reads a kinematic body's pose from its motion state when it steps, so a pose
        // written only to the rigid body would be undone.
        body.motionState->setWorldTransform(transform);
        // A kinematic body moved 0.1 m before a step of 0.02 s gets a velocity of 5 m/s. A dynamic
        // one is teleported and keeps the velocity it had.
        if (body.kinematic) {
            // The interpolation transform keeps the pose of the last step, so the next
            // Step turns the difference into a velocity and pushes plugs along.
            rb.setWorldTransform(transform);
        } else {
            rb.setCenterOfMassTransform(transform);
        }
        // Raycasts before the next step test these bounds. A body outside the world has none to
        // update.
        if (body.inWorld) world.updateSingleAabb(&rb);
    }

    // Dividing by 1 + drag * dt slows a body without ever reversing it, however large the drag:
    // drag 2 with dt 0.5 halves the velocity. It acts before Bullet adds this step's gravity.
    void ApplyDrag(float dt) {
        for (Slot& slot : slots) {
            Body* body = slot.body.get();
            if (!body || !body->inWorld || !body->IsDynamic()) continue;
            btRigidBody& rb = *body->rigidBody;
            if (body->linearDrag > 0.0f) {
                rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + body->linearDrag * dt)));
            }
            if (body->angularDrag > 0.0f) {
                rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + body->angularDrag * dt)));
            }
        }
    }
};

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool hitTriggers)
        : ClosestRayResultCallback(from, to), hitTriggers(hitTriggers) {}

    // Replaces Bullet's group and mask test, so groups, layers and owner keys play no part in
    // raycasts; only triggers are held back, unless asked for.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
    }

    bool hitTriggers;
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    // Bullet hands the new value to the dynamic bodies in the world that use gravity; one outside
    // receives it when it is added again.
    impl_->world.setGravity(ToBt(gravity));
}
glm::vec3 PhysicsWorld::GetGravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::Step(float dt) {
    // The negated comparison turns away NaN along with zero and negative values. The events of the
    // last real step then stay in place.
    if (!(dt > 0.0f)) return;
    impl_->ApplyDrag(dt);
    impl_->dispatcher.counts = {};
    // maxSubSteps = 0 is Bullet's "exactly one step of timeStep" mode.
    impl_->world.stepSimulation(dt, 0, dt);
    // Bullet refreshes bounds only at the start of a step; raycasts between steps
    // would otherwise test last step's boxes.
    impl_->world.updateAabbs();

    impl_->tracker.Update(impl_->dispatcher, impl_->began);
    impl_->events.clear();
    // The slots are read without a check: removing a body from the world also removes its pairs,
    // so a manifold names only bodies that still exist.
    for (const BeganPair& pair : impl_->began) {
        impl_->events.push_back({pair.kind, impl_->slots[pair.slotA].body->userId,
                                 impl_->slots[pair.slotB].body->userId, pair.point});
    }
}

const std::vector<PhysicsEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

PhysicsWorld::PairCounts PhysicsWorld::LastStepPairs() const {
    return impl_->dispatcher.counts;
}

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    ValidateDef(def);
    auto body = std::make_unique<Body>();
    // This may throw, but no slot has been taken yet, so a failure leaves the list of bodies
    // unchanged.
    body->shapes = BuildCollisionShapes(def.shape, def.shapeOffset, impl_->hulls);
    body->userId = def.userId;
    body->ownerKey = def.ownerKey;
    body->collisionLayer = def.collisionLayer;
    body->collisionMask = def.collisionMask;
    body->mass = def.mass;
    body->linearDrag = def.linearDrag;
    body->angularDrag = def.angularDrag;
    body->linearFactor = Unlocked(def.freezePosition);
    body->angularFactor = Unlocked(def.freezeRotation);
    body->kinematic = def.kinematic;
    body->trigger = def.isTrigger;
    body->useGravity = def.useGravity;

    const btTransform start(ToBt(glm::normalize(def.rotation)), ToBt(def.position));
    body->motionState = std::make_unique<btDefaultMotionState>(start);
    // Made with zero mass at first. ApplyMotionType then sets mass, inertia and flags, so creation
    // and later mode switches share one path.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, body->motionState.get(), body->shapes.root.get());
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    // Drag is applied by Step with the game's formula; Bullet's damping differs.
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    body->rigidBody = std::make_unique<btRigidBody>(info);
    impl_->ApplyMotionType(*body);

    uint32_t index = 0;
    // The slot freed last is reused first, and the list grows only when none is free.
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->slots.size());
        impl_->slots.emplace_back();
    }
    // Index and pointer have to be set before AddToWorld, because OwnerFilter reads the pointer as
    // soon as the broadphase finds an overlap.
    body->rigidBody->setUserIndex(static_cast<int>(index));
    body->rigidBody->setUserPointer(body.get());
    impl_->AddToWorld(*body);
    Impl::Slot& slot = impl_->slots[index];
    slot.body = std::move(body);
    ++impl_->liveCount;
    return {index, slot.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Body* body = impl_->Find(id);
    if (!body) return;
    impl_->RemoveFromWorld(*body);
    // Otherwise a new body in this slot that touches the same partner would look like the old pair
    // and report no event.
    impl_->tracker.Forget(id.index);
    Impl::Slot& slot = impl_->slots[id.index];
    slot.body.reset();
    // Changed before the index is offered again, so no old id can reach the next body in this
    // slot.
    slot.generation = NextGeneration(slot.generation);
    impl_->freeSlots.push_back(id.index);
    --impl_->liveCount;
}

bool PhysicsWorld::IsAlive(BodyId id) const {
    return impl_->Find(id) != nullptr;
}
size_t PhysicsWorld::BodyCount() const {
    return impl_->liveCount;
}

uint64_t PhysicsWorld::GetUserId(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body ? body->userId : 0;
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body ? ToGlm(body->rigidBody->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetPosition(BodyId id, glm::vec3 position) {
    Body* body = impl_->Find(id);
    if (!body) return;
    // Starting from the current pose keeps the rotation.
    btTransform transform = body->rigidBody->getWorldTransform();
    transform.setOrigin(ToBt(position));
    impl_->SetTransform(*body, transform);
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body ? ToGlm(body->rigidBody->getWorldTransform().getRotation())
                : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
    Body* body = impl_->Find(id);
    if (!body) return;
    btTransform transform = body->rigidBody->getWorldTransform();
    transform.setRotation(ToBt(glm::normalize(rotation)));
    impl_->SetTransform(*body, transform);
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body ? ToGlm(body->rigidBody->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = impl_->Find(id);
    if (!body || !body->IsDynamic()) return;
    // Bullet does not apply the factor to a velocity that is set directly, so locked axes are
    // zeroed here: with y locked, (2, 3, 4) becomes (2, 0, 4).
    body->rigidBody->setLinearVelocity(ToBt(velocity) * body->linearFactor);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body ? ToGlm(body->rigidBody->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = impl_->Find(id);
    if (!body || !body->IsDynamic()) return;
    body->rigidBody->setAngularVelocity(ToBt(velocity) * body->angularFactor);
}

void PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
    Body* body = impl_->Find(id);
    if (!body || !body->IsDynamic()) return;
    // Bullet adds up forces until the next step and then clears them, so a lasting push needs a
    // call before each step.
    body->rigidBody->applyCentralForce(ToBt(force));
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Body* body = impl_->Find(id);
    if (!body || body->kinematic == kinematic) return;
    const bool wasInWorld = body->inWorld;
    // The tracker is not told to forget, so a pair still touching after the switch does not report
    // a second ContactBegin.
    impl_->RemoveFromWorld(*body);
    body->kinematic = kinematic;
    impl_->ApplyMotionType(*body);
    Impl::HoldInPlace(*body);
    // A body that was disabled stays out and is added by SetCollisionEnabled.
    if (wasInWorld) impl_->AddToWorld(*body);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body && body->kinematic;
}

void PhysicsWorld::SetCollisionEnabled(BodyId id, bool enabled) {
    Body* body = impl_->Find(id);
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled) {
        // A kinematic body may have been moved while it was out of the world; the next step would
        // otherwise turn that whole distance into velocity.
        if (body->kinematic) Impl::HoldInPlace(*body);
        impl_->AddToWorld(*body);
    } else {
        impl_->RemoveFromWorld(*body);
        // Makes a pair that overlaps after re-enabling report as new.
        impl_->tracker.Forget(id.index);
    }
}

bool PhysicsWorld::IsCollisionEnabled(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body && body->enabled;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    Body* body = impl_->Find(id);
    if (!body) return;
    // Stored even for a kinematic or static body. It has no effect then, but ApplyMotionType
    // applies it when the body becomes dynamic.
    body->useGravity = useGravity;
    impl_->ApplyGravityFlag(*body);
}

void PhysicsWorld::SetDrag(BodyId id, float linearDrag, float angularDrag) {
    Body* body = impl_->Find(id);
    if (!body) return;
    // Unlike CreateBody, which throws, this treats negative or non-finite drag as 0.
    body->linearDrag = NonNegative(linearDrag) ? linearDrag : 0.0f;
    body->angularDrag = NonNegative(angularDrag) ? angularDrag : 0.0f;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                bool hitTriggers) const {
    const float length = glm::length(direction);
    // The negated comparisons also catch NaN, and an infinite distance would leave no usable end
    // point.
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
    const btVector3 from = ToBt(origin);
    // Dividing by the length lets the direction have any length: (0, 0, 2) with maxDistance 10 is
    // scaled by 5 and ends 10 m away.
    const btVector3 to = ToBt(origin + direction * (maxDistance / length));
    RayCallback callback(from, to, hitTriggers);
    impl_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;

    // Only bodies in the world can be hit, so the slot named by the user index is occupied.
    const auto index = static_cast<uint32_t>(callback.m_collisionObject->getUserIndex());
    RaycastHit hit;
    hit.body = {index, impl_->slots[index].generation};
    hit.userId = impl_->slots[index].body->userId;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along a segment maxDistance long: 0.25 of 10 m is 2.5 m.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

}  // namespace Engine
