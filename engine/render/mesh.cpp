/*
 * Manages mesh geometry along with the id and revision that tell a cached copy whether it is still
 * current. Construction gives out ids, while assignment keeps the target's id and raises its
 * revision instead. Bounds and Append work on the CPU arrays alone.
 */
#include "engine/render/mesh.h"

#include <atomic>

namespace Engine {

namespace {
uint64_t NextMeshId() {
    // Ids start at 1, so 0 is never handed out at the start. Relaxed order is enough because only
    // uniqueness matters, not the order of other memory.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Bounds Bounds::Transformed(const glm::mat4& transform) const {
    Bounds out;
    // The first corner seeds the box; starting from the zero box would wrongly pull the origin
    // into it.
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the counter pick max over min for x, y and z: corner 5 is (max.x,
        // min.y, max.z).
        const glm::vec3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                          (corner & 4) ? max.z : min.z);
        const glm::vec3 q = glm::vec3(transform * glm::vec4(p, 1.0f));
        out.min = first ? q : glm::min(out.min, q);
        out.max = first ? q : glm::max(out.max, q);
        first = false;
    }
    return out;
}

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : positions(other.positions), normals(other.normals), indices(other.indices), id_(NextMeshId()) {}

Mesh::Mesh(Mesh&& other) noexcept
    : positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      indices(std::move(other.indices)),
      id_(other.id_),
      revision_(other.revision_) {
    // The id and revision travel with the arrays, so a cached copy stays valid for the new object.
    // The emptied source needs a fresh id, or two meshes would share one key.
    other.id_ = NextMeshId();
    other.revision_ = 0;
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        indices = other.indices;
        // The id stays, so only the new revision shows that the contents were replaced.
        MarkChanged();
    }
    return *this;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        positions = std::move(other.positions);
        normals = std::move(other.normals);
        indices = std::move(other.indices);
        // A vector that was moved from by assignment has unspecified contents, so the source is
        // emptied explicitly before its revision is raised.
        other.positions.clear();
        other.normals.clear();
        other.indices.clear();
        other.MarkChanged();
        MarkChanged();
    }
    return *this;
}

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    if (positions.empty()) return b;
    b.min = b.max = positions.front();
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    // Taken before any vertex is added, since it shifts the appended indices: with 4 vertices
    // present, index 2 becomes 6.
    const auto base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale. The transform must be
    // invertible, and `other` needs one normal per position.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
    }
    for (uint32_t index : other.indices) indices.push_back(base + index);
    MarkChanged();
}

}  // namespace Engine
