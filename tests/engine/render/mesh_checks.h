#pragma once
// Checks on generated meshes shared by the engine's geometry tests and the
// game's plug and slab meshes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace Engine::MeshChecks {

/// The signed area of a triangulated outline (counter-clockwise is positive);
/// adds the area of wrongly wound triangles to `negative` when given.
inline float TriangleArea(const std::vector<glm::vec2>& points, const std::vector<uint32_t>& indices,
                          float* negative) {
    float area = 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
        const float t = 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        area += t;
        if (t < 0.0f && negative) *negative += t;
    }
    return area;
}

/// Every triangle must face the way its vertex normals point, or culling and lighting break.
inline void ExpectConsistentWinding(const Mesh& mesh, const std::string& what) {
    ASSERT_EQ(mesh.positions.size(), mesh.normals.size()) << what;
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
    int wrong = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                        c = mesh.positions[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-9f) continue;
        const glm::vec3 n = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                            mesh.normals[mesh.indices[i + 2]];
        if (glm::dot(face, n) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what << ": triangles wound against their normals";
}

}  // namespace Engine::MeshChecks
