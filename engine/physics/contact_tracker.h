#pragma once
// Finds which body pairs started overlapping during a step by diffing Bullet's
// contact manifolds against the pairs seen at the end of the previous step.
// Internal to the physics module.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/physics_events.h"

class btDispatcher;

namespace Engine {

/// A pair that began overlapping; slots are body slot indices (btCollisionObject user index).
struct BeganPair {
    PhysicsEventKind kind = PhysicsEventKind::ContactBegin;
    /// Trigger slot for TriggerEnter, otherwise the lower slot.
    uint32_t slotA = 0;
    uint32_t slotB = 0;
    glm::vec3 point{0.0f};
};

/// Remembers overlapping pairs between steps. Owned by a PhysicsWorld; main thread only.
class ContactTracker {
public:
    /// Reads the manifolds left by the step just taken and replaces `began` with the
    /// pairs that were not overlapping after the previous call, ordered by (slotA, slotB).
    void Update(btDispatcher& dispatcher, std::vector<BeganPair>& began);
    /// Drops every remembered pair involving `slot`, so its next overlap reports again.
    void Forget(uint32_t slot);

private:
    struct Overlap {
        uint64_t key = 0;
        PhysicsEventKind kind = PhysicsEventKind::ContactBegin;
        float distance = 0.0f;
        glm::vec3 point{0.0f};
    };

    std::vector<uint64_t> previous_;  // sorted pair keys
    std::vector<uint64_t> current_;
    std::vector<Overlap> overlaps_;
};

}  // namespace Engine
