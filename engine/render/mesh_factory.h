#pragma once
// Procedural meshes from 2D outlines: extrusions with rounded rims, slabs with
// holes, and a few primitives. Outlines lie in the XY plane and are extruded
// along Z, so a camera looking down +Z sees their face; sizes are world units.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace Engine::MeshFactory {

/// Counter-clockwise rectangle of `size` centred on the origin with corners of `radius`.
std::vector<glm::vec2> RoundedRectOutline(glm::vec2 size, float radius, int cornerSegments = 6);

/// Counter-clockwise ellipse of radii `rx`, `ry` centred on the origin, starting on +X.
std::vector<glm::vec2> EllipseOutline(float rx, float ry, int segments);

/// Look of a slab.
struct SlabStyle {
    /// Thickness along Z.
    float thickness = 0.35f;
    /// Radius of the rounded rim on the outer edge.
    float bevel = 0.06f;
    int bevelSegments = 3;
    /// Radius of the rim around each hole; tight inner corners of a hole
    /// need a rim no wider than their rounding.
    float holeBevel = 0.04f;
};

/// A platform: `outline` (counter-clockwise) extruded along Z with a through
/// hole per entry of `holes` (counter-clockwise outlines in the slab's XY
/// plane). Holes must lie inside the outline, at least a bevel away from it
/// and from each other.
Mesh Slab(const std::vector<glm::vec2>& outline, const std::vector<std::vector<glm::vec2>>& holes,
          const SlabStyle& style = {});

/// Extrudes a counter-clockwise outline with counter-clockwise holes along Z
/// (from -depth/2 to +depth/2), with rounded rims of radius `bevel` outside
/// and `holeBevel` around the holes (negative: same as `bevel`).
Mesh Extrude(const std::vector<glm::vec2>& outline, const std::vector<std::vector<glm::vec2>>& holes,
             float depth, float bevel, int bevelSegments, float holeBevel = -1.0f);

/// A flat rectangle of `size` in the XY plane facing -Z (towards the default camera).
Mesh Quad(glm::vec2 size = glm::vec2(1.0f));

/// A UV sphere of `radius` centred on the origin.
Mesh Sphere(float radius = 0.5f, int rings = 16, int segments = 24);

}  // namespace Engine::MeshFactory
