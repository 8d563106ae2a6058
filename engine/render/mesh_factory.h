#pragma once
// Procedural meshes for the game: plugs, slabs with socket holes, the hammer
// booster and a few primitives. Shapes lie in the XY plane and are extruded
// along Z, so a camera looking down +Z sees their face; sizes are world units.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/render/shapes.h"

namespace Engine::MeshFactory {

/// Counter-clockwise outline of a shape centred on the origin, fitting a
/// `size` x `size` box (the ellipse is wider than tall). Corners are rounded;
/// holes and plugs both use this, so a plug of the same size fills its hole.
std::vector<glm::vec2> ShapeOutline(ShapeType shape, float size = 1.0f);

/// Counter-clockwise rectangle of `size` centred on the origin with corners of `radius`.
std::vector<glm::vec2> RoundedRectOutline(glm::vec2 size, float radius, int cornerSegments = 6);

/// Largest rim radius per unit of shape size. The tightest rounded corner of
/// any outline (the star's) has a radius of about 0.068 x size; a rim at least
/// that wide would fold the offset outline over itself.
inline constexpr float kMaxBevelPerSize = 0.055f;

/// Look of an extruded plug.
struct PlugStyle {
    /// Outline extent in world units.
    float size = 1.0f;
    /// Thickness along Z.
    float depth = 0.45f;
    /// Radius of the rounded edge between face and side (capped at kMaxBevelPerSize x size).
    float bevel = 0.06f;
    /// Rings per rounded edge; more looks smoother.
    int bevelSegments = 3;
};

/// The rim radius Plug actually uses for `style`.
float PlugBevel(const PlugStyle& style);

/// A plug: the shape's outline extruded along Z (centred on z = 0) with rounded edges.
Mesh Plug(ShapeType shape, const PlugStyle& style = {});

/// A hole in a slab.
struct Socket {
    ShapeType shape = ShapeType::Cube;
    /// Centre of the hole in the slab's XY plane.
    glm::vec2 position{0.0f};
    /// Outline extent (use the plug's size plus a little clearance).
    float size = 1.0f;
};

/// Look of a slab.
struct SlabStyle {
    /// Thickness along Z.
    float thickness = 0.35f;
    /// Radius of the rounded rim on the outer edge.
    float bevel = 0.06f;
    int bevelSegments = 3;
    /// Radius of the rim around each hole, capped at kMaxBevelPerSize x the
    /// smallest socket size (inner corners of star and plus holes are tight).
    float holeBevel = 0.04f;
};

/// A platform: `outline` (counter-clockwise) extruded along Z with a through
/// hole per socket. Sockets must lie inside the outline, at least a bevel
/// away from it and from each other.
Mesh Slab(const std::vector<glm::vec2>& outline, const std::vector<Socket>& sockets,
          const SlabStyle& style = {});

/// Extrudes a counter-clockwise outline with counter-clockwise holes along Z
/// (from -depth/2 to +depth/2), with rounded rims of radius `bevel` outside
/// and `holeBevel` around the holes (negative: same as `bevel`).
Mesh Extrude(const std::vector<glm::vec2>& outline, const std::vector<std::vector<glm::vec2>>& holes,
             float depth, float bevel, int bevelSegments, float holeBevel = -1.0f);

/// The hammer booster, head up: a rounded head on a round handle, `length`
/// tall in total, the handle's bottom end at the origin.
Mesh Hammer(float length = 1.4f);

/// A flat rectangle of `size` in the XY plane facing -Z (towards the default camera).
Mesh Quad(glm::vec2 size = glm::vec2(1.0f));

/// A UV sphere of `radius` centred on the origin.
Mesh Sphere(float radius = 0.5f, int rings = 16, int segments = 24);

}  // namespace Engine::MeshFactory
