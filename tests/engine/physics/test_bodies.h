#pragma once
// Small body builders shared by the physics tests.

#include <cstdint>

#include "engine/physics/body_def.h"

namespace Engine::TestBodies {

inline constexpr float kStep = 0.02f;

inline BodyDef Box(glm::vec3 halfExtents, glm::vec3 position, float mass, uint64_t userId = 0) {
    BodyDef def;
    def.shape = ShapeDef::Box(halfExtents);
    def.position = position;
    def.mass = mass;
    def.userId = userId;
    return def;
}

/// Static slab whose top face is at y = 0.
inline BodyDef Ground(uint64_t userId = 0) {
    return Box({20.0f, 0.5f, 20.0f}, {0.0f, -0.5f, 0.0f}, 0.0f, userId);
}

}  // namespace Engine::TestBodies
