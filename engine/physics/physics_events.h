#pragma once
// What the physics world tells the game after a step, and what a raycast returns.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/body_def.h"

namespace Engine {

/// Kinds of step events.
enum class PhysicsEventKind : uint8_t {
    /// A body began overlapping a trigger; userIdA is the trigger, userIdB the body.
    TriggerEnter,
    /// Two solid bodies began touching; userIdA belongs to the body created into the lower slot.
    ContactBegin,
};

/// One pair that began overlapping or touching during the last Step.
struct PhysicsEvent {
    PhysicsEventKind kind = PhysicsEventKind::ContactBegin;
    uint64_t userIdA = 0;
    uint64_t userIdB = 0;
    /// World-space point of the deepest contact (metres).
    glm::vec3 point{0.0f};
};

/// Nearest body along a ray.
struct RaycastHit {
    BodyId body;
    uint64_t userId = 0;
    /// World-space hit point (metres).
    glm::vec3 point{0.0f};
    /// Unit surface normal at the hit, facing the ray origin.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance from the ray origin to the hit (metres).
    float distance = 0.0f;
};

}  // namespace Engine
