#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace Engine {

namespace {

// Solid pairs count as touching within this gap (metres). Resting contacts hover
// around zero distance, and without the slack a plug lying on a stage would
// flicker in and out of contact and repeat ContactBegin every few steps.
constexpr float kContactSlop = 0.01f;

uint64_t PairKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool IsTrigger(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

void ContactTracker::Update(btDispatcher& dispatcher, std::vector<BeganPair>& began) {
    overlaps_.clear();
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int pointCount = manifold->getNumContacts();
        if (pointCount == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool triggerA = IsTrigger(a);
        const bool triggerB = IsTrigger(b);
        if (triggerA && triggerB) continue;

        int deepest = 0;
        for (int p = 1; p < pointCount; ++p) {
            if (manifold->getContactPoint(p).getDistance() <
                manifold->getContactPoint(deepest).getDistance()) {
                deepest = p;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const bool trigger = triggerA || triggerB;
        // A trigger needs real overlap: Bullet keeps points up to a few centimetres apart.
        if (point.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;

        uint32_t slotA = static_cast<uint32_t>(a->getUserIndex());
        uint32_t slotB = static_cast<uint32_t>(b->getUserIndex());
        if (trigger ? triggerB : slotB < slotA) std::swap(slotA, slotB);
        const btVector3 mid = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5);
        overlaps_.push_back({PairKey(slotA, slotB),
                             trigger ? PhysicsEventKind::TriggerEnter : PhysicsEventKind::ContactBegin,
                             point.getDistance(), glm::vec3(mid.x(), mid.y(), mid.z())});
    }

    // Offset colliders are compounds with one manifold per child pair; keep the deepest.
    std::sort(overlaps_.begin(), overlaps_.end(), [](const Overlap& l, const Overlap& r) {
        return l.key != r.key ? l.key < r.key : l.distance < r.distance;
    });

    began.clear();
    current_.clear();
    for (const Overlap& overlap : overlaps_) {
        if (!current_.empty() && current_.back() == overlap.key) continue;
        current_.push_back(overlap.key);
        if (!std::binary_search(previous_.begin(), previous_.end(), overlap.key)) {
            began.push_back({overlap.kind, static_cast<uint32_t>(overlap.key >> 32),
                             static_cast<uint32_t>(overlap.key & 0xffffffffu), overlap.point});
        }
    }
    previous_.swap(current_);
}

void ContactTracker::Forget(uint32_t slot) {
    std::erase_if(previous_, [slot](uint64_t key) {
        return static_cast<uint32_t>(key >> 32) == slot || static_cast<uint32_t>(key & 0xffffffffu) == slot;
    });
}

}  // namespace Engine
