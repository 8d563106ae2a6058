#pragma once
// 2D polygon helpers for shape outlines and slab faces. Outlines are closed
// implicitly (the last point connects to the first) and counter-clockwise
// unless noted.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::Polygon {

/// Signed area: positive for counter-clockwise outlines.
float SignedArea(const std::vector<glm::vec2>& outline);

/// True when no two non-adjacent edges touch or cross and no edge has zero length.
bool IsSimple(const std::vector<glm::vec2>& outline);

/// True when `p` lies strictly inside the outline (even-odd rule).
bool Contains(const std::vector<glm::vec2>& outline, glm::vec2 p);

/// Unit outward normal at each vertex (average of the two edge normals) of a counter-clockwise outline.
std::vector<glm::vec2> VertexNormals(const std::vector<glm::vec2>& outline);

/// Moves every vertex inwards by `distance` along its mitred normal. The
/// result stays simple as long as every convex corner is rounded with a radius
/// of at least `distance`.
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& outline, float distance);

/// Replaces each corner that turns by more than `minTurn` radians with a
/// circular arc of `radius` (clamped so arcs never overlap on short edges),
/// using `segments` points per arc. Gentler corners are kept as they are.
std::vector<glm::vec2> RoundCorners(const std::vector<glm::vec2>& outline, float radius, int segments,
                                    float minTurn = 1e-3f);

/// Triangulates a counter-clockwise outer outline with counter-clockwise holes
/// lying strictly inside it (ear clipping; holes are joined to the outline by
/// bridges). Returns indices into `points`, which receives the outer points
/// followed by each hole's points in order. Triangles are counter-clockwise.
std::vector<uint32_t> Triangulate(const std::vector<glm::vec2>& outer,
                                  const std::vector<std::vector<glm::vec2>>& holes,
                                  std::vector<glm::vec2>& points);

}  // namespace Engine::Polygon
