#pragma once
// Turns a ShapeDef into Bullet collision shapes. Internal to the physics module.

#include <memory>

#include <glm/vec3.hpp>

#include "engine/physics/body_def.h"

class btCollisionShape;

namespace Engine {

/// The shapes behind one body. `root` is what the rigid body uses: the shape
/// itself, or a one-child compound when the collider is offset from the origin.
struct CollisionShapes {
    std::unique_ptr<btCollisionShape> root;
    /// The offset child owned by `root`'s compound; null when there is no offset.
    std::unique_ptr<btCollisionShape> child;

    CollisionShapes();
    CollisionShapes(CollisionShapes&&) noexcept;
    CollisionShapes& operator=(CollisionShapes&&) noexcept;
    ~CollisionShapes();
};

/// Builds the shapes for `shape` offset by `offset` (body-space metres).
/// Throws std::invalid_argument naming the bad field when the geometry is degenerate.
CollisionShapes BuildCollisionShapes(const ShapeDef& shape, glm::vec3 offset);

}  // namespace Engine
