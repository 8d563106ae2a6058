#pragma once
// Plain descriptions of physics bodies. A BodyDef is filled in by the caller
// (level loading, the Rigidbody component) and handed to PhysicsWorld::CreateBody.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/generational_id.h"

namespace Engine {

struct BodyTag;
/// Handle to a body in one PhysicsWorld (the rule of generational_id.h): an id
/// whose body was destroyed is stale and every world call ignores it (getters
/// return defaults). Its owner is the world, which callers hold themselves.
using BodyId = GenerationalId<BodyTag>;

/// Collider geometry kinds.
enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Cylinder, ConvexHull };

/// Collider geometry in body-local metres. Only the fields of `kind` are read.
struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    /// Box: half size per axis. Cylinder: x = z = radius, y = half height (axis along local y).
    glm::vec3 halfExtents{0.5f, 0.5f, 0.5f};
    /// Sphere and capsule radius.
    float radius = 0.5f;
    /// Capsule: full height end to end along local y, caps included (at least 2 * radius).
    float height = 2.0f;
    /// ConvexHull: the hull's points (at least one); copied at creation.
    std::vector<glm::vec3> points;

    /// Axis-aligned box with the given half size.
    static ShapeDef Box(glm::vec3 halfExtents) {
        ShapeDef s;
        s.halfExtents = halfExtents;
        return s;
    }
    /// Sphere of the given radius.
    static ShapeDef Sphere(float radius) {
        ShapeDef s;
        s.kind = ShapeKind::Sphere;
        s.radius = radius;
        return s;
    }
    /// Capsule along y; `height` includes both caps.
    static ShapeDef Capsule(float radius, float height) {
        ShapeDef s;
        s.kind = ShapeKind::Capsule;
        s.radius = radius;
        s.height = height;
        return s;
    }
    /// Cylinder along y with the given half extents.
    static ShapeDef Cylinder(glm::vec3 halfExtents) {
        ShapeDef s;
        s.kind = ShapeKind::Cylinder;
        s.halfExtents = halfExtents;
        return s;
    }
    /// Convex hull around `points`.
    static ShapeDef ConvexHull(std::vector<glm::vec3> points) {
        ShapeDef s;
        s.kind = ShapeKind::ConvexHull;
        s.points = std::move(points);
        return s;
    }
};

/// Per-axis lock flags (world axes).
struct AxisLock {
    bool x = false;
    bool y = false;
    bool z = false;
};

/// Everything needed to create a body. Units: metres, kilograms, seconds of game time.
struct BodyDef {
    ShapeDef shape;
    /// Offset of the collider from the body origin, in body space (metres).
    glm::vec3 shapeOffset{0.0f};
    /// Kilograms. 0 makes a static body; a kinematic body keeps its mass for when it turns dynamic.
    float mass = 1.0f;
    /// Moved only by SetPosition/SetRotation, never by forces or impacts.
    bool kinematic = false;
    /// Overlap-only volume: reports TriggerEnter events and never pushes anything.
    bool isTrigger = false;
    /// Linear drag per second: each step v *= 1 / (1 + linearDrag * dt).
    float linearDrag = 0.0f;
    /// Angular drag per second, same formula as linearDrag.
    float angularDrag = 0.05f;
    /// When false the world's gravity does not act on this body.
    bool useGravity = true;
    /// Axes about which the body may not rotate.
    AxisLock freezeRotation;
    /// Axes along which the body may not move.
    AxisLock freezePosition;
    /// Coulomb friction coefficient (Bullet combines pairs by multiplying).
    float friction = 0.6f;
    /// Bounciness, 0..1 (Bullet combines pairs by multiplying).
    float restitution = 0.0f;
    /// Opaque owner key echoed back in events and raycast hits.
    uint64_t userId = 0;
    /// Bodies with the same non-zero ownerKey never meet: the broadphase drops
    /// their pairs before any contact is computed (a plug and the trigger riding
    /// on it, a stage and its own socket triggers). 0 meets everything.
    uint64_t ownerKey = 0;
    /// Collision layers as bits: the layers the body is on, and the layers it
    /// meets. Two bodies touch, or a trigger senses a body, only when each is
    /// on a layer the other meets; for any other pair no contact is computed,
    /// and the motion of every other body stays exactly as if it had been.
    /// By default a body is on layer bit 0 and meets every layer.
    uint32_t collisionLayer = 1u;
    uint32_t collisionMask = ~0u;
    /// Initial world position of the body origin (metres).
    glm::vec3 position{0.0f};
    /// Initial world rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
