#pragma once
// Turns a ShapeDef into Bullet collision shapes. Internal to the physics module.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/body_def.h"

class btCollisionShape;
class btConvexHullShape;

namespace Engine {

/// The shapes behind one body. `root` is what the rigid body uses: the shape
/// itself, or a one-child compound when the collider is offset from the origin.
/// Hulls are shared between every body made from the same points.
struct CollisionShapes {
    std::shared_ptr<btCollisionShape> root;
    /// The offset child held by `root`'s compound; null when there is no offset.
    std::shared_ptr<btCollisionShape> child;

    CollisionShapes();
    CollisionShapes(CollisionShapes&&) noexcept;
    CollisionShapes& operator=(CollisionShapes&&) noexcept;
    ~CollisionShapes();
};

/// Hulls by their points: every plug of one shape and scale collides with one
/// hull, made when the first of them is. The points are kept as given: a hull
/// of fewer corners, even the exact same solid, steers the contact solver
/// differently and so changes how plugs roll and settle.
class HullCache {
public:
    HullCache();
    ~HullCache();
    HullCache(const HullCache&) = delete;
    HullCache& operator=(const HullCache&) = delete;

    /// The shared hull around `points` (finite, at least one).
    std::shared_ptr<btConvexHullShape> Get(const std::vector<glm::vec3>& points);
    /// Number of distinct hulls made so far.
    size_t Size() const;

private:
    struct Entry {
        std::vector<glm::vec3> points;
        std::shared_ptr<btConvexHullShape> hull;
    };
    std::unordered_multimap<uint64_t, Entry> entries_;
};

/// Builds the shapes for `shape` offset by `offset` (body-space metres), taking hulls from `hulls`.
/// Throws std::invalid_argument naming the bad field when the geometry is degenerate.
CollisionShapes BuildCollisionShapes(const ShapeDef& shape, glm::vec3 offset, HullCache& hulls);

}  // namespace Engine
