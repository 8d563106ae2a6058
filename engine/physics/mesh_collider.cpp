/*
 * Scales a copy of the hull points into a convex shape definition, and has the body rebuilt
 * whenever the points are replaced.
 */
#include "engine/physics/mesh_collider.h"

namespace Engine {

void MeshCollider::SetPoints(std::vector<glm::vec3> newPoints) {
    points = std::move(newPoints);
    Rebuild();
}

ShapeDef MeshCollider::BuildShape(glm::vec3 scale) const {
    std::vector<glm::vec3> scaled;
    scaled.reserve(points.size());
    for (const glm::vec3& p : points) scaled.push_back(p * scale);
    return ShapeDef::ConvexHull(std::move(scaled));
}

}  // namespace Engine
