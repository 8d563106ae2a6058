/*
 * Turns each collider's object-space dimensions and the given scale into a ShapeDef, passing half
 * sizes for boxes and cylinder heights.
 */
#include "engine/physics/shape_colliders.h"

#include <algorithm>

namespace Engine {

ShapeDef BoxCollider::BuildShape(glm::vec3 scale) const {
    return ShapeDef::Box(size * scale * 0.5f);
}

ShapeDef SphereCollider::BuildShape(glm::vec3 scale) const {
    return ShapeDef::Sphere(radius * std::max({scale.x, scale.y, scale.z}));
}

ShapeDef CapsuleCollider::BuildShape(glm::vec3 scale) const {
    const float r = radius * std::max(scale.x, scale.z);
    // A squashed capsule degenerates into a sphere rather than failing.
    return ShapeDef::Capsule(r, std::max(height * scale.y, 2.0f * r));
}

ShapeDef CylinderCollider::BuildShape(glm::vec3 scale) const {
    return ShapeDef::Cylinder(glm::vec3(radius * scale.x, height * 0.5f * scale.y, radius * scale.z));
}

}  // namespace Engine
