#pragma once
// Triangle meshes built on the CPU. The renderer uploads a mesh the first time
// it is drawn and keeps the GPU copy until the mesh changes (MarkChanged) or
// stops being drawn for a while.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// Axis-aligned box in the mesh's own space (or world space where stated).
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    /// The box around this one after `transform` (an affine matrix).
    Bounds Transformed(const glm::mat4& transform) const;
};

/// Indexed triangles with per-vertex normals. Triangles wind counter-clockwise
/// seen from the side their normals point to. Copies get a new identity.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    /// Vertex positions in model units.
    std::vector<glm::vec3> positions;
    /// Unit normals, one per position.
    std::vector<glm::vec3> normals;
    /// Three indices per triangle.
    std::vector<uint32_t> indices;

    /// Process-unique identity, the key of the renderer's GPU cache.
    uint64_t Id() const { return id_; }
    /// Bumped by MarkChanged; the renderer re-uploads when it differs from its copy.
    uint32_t Revision() const { return revision_; }
    /// Call after editing the arrays of a mesh that has already been drawn.
    void MarkChanged() { ++revision_; }

    /// Box around all positions (zero box for an empty mesh).
    Bounds ComputeBounds() const;
    /// Number of triangles.
    size_t TriangleCount() const { return indices.size() / 3; }
    /// Adds `other` transformed by `transform` (normals use its inverse transpose).
    void Append(const Mesh& other, const glm::mat4& transform);

private:
    uint64_t id_;
    uint32_t revision_ = 0;
};

}  // namespace Engine
