#pragma once
// Convex hull around a mesh's vertices: the shape plugs collide with.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace Engine {

/// Convex hull of a point set in object space (concave meshes are wrapped by their hull).
class MeshCollider : public Collider {
public:
    /// Hull points in object units, usually the vertices of the object's mesh.
    std::vector<glm::vec3> points;

    /// Replaces the points and rebuilds the body if there is one.
    void SetPoints(std::vector<glm::vec3> newPoints);

protected:
    ShapeDef BuildShape(glm::vec3 scale) const override;
};

}  // namespace Engine
