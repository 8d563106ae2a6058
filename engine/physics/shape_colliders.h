#pragma once
// The primitive colliders levels are built from: boxes for stages, spheres
// and cylinders for sockets, capsules for odd props.

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace Engine {

/// Axis-aligned box in object space.
class BoxCollider : public Collider {
public:
    /// Full size per axis in object units (metres before scaling).
    glm::vec3 size{1.0f};

protected:
    ShapeDef BuildShape(glm::vec3 scale) const override;
};

/// Sphere; non-uniform scale uses the largest axis.
class SphereCollider : public Collider {
public:
    /// Radius in object units.
    float radius = 0.5f;

protected:
    ShapeDef BuildShape(glm::vec3 scale) const override;
};

/// Capsule along the object's y axis.
class CapsuleCollider : public Collider {
public:
    /// Radius in object units; scaled by the larger of the x and z scales.
    float radius = 0.5f;
    /// Full height end to end, caps included, in object units; at least 2 * radius after scaling.
    float height = 2.0f;

protected:
    ShapeDef BuildShape(glm::vec3 scale) const override;
};

/// Cylinder along the object's y axis.
class CylinderCollider : public Collider {
public:
    /// Radius in object units, scaled per axis (x and z).
    float radius = 0.5f;
    /// Full height in object units.
    float height = 2.0f;

protected:
    ShapeDef BuildShape(glm::vec3 scale) const override;
};

}  // namespace Engine
