#pragma once
// The game's own meshes, built on the engine's outlines and extrusions: the
// plug shapes, stages with socket holes, and the hammer booster. Shapes lie in
// the XY plane and are extruded along Z; sizes are world units.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/render/mesh_factory.h"
#include "game/art/shape_type.h"

namespace Socketfall::Art {

/// Counter-clockwise outline of a shape centred on the origin, fitting a
/// `size` x `size` box (the ellipse is wider than tall). Corners are rounded;
/// holes and plugs both use this, so a plug of the same size fills its hole.
std::vector<glm::vec2> ShapeOutline(ShapeType shape, float size = 1.0f);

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
Engine::Mesh Plug(ShapeType shape, const PlugStyle& style = {});

/// A socket hole in a stage.
struct Socket {
    ShapeType shape = ShapeType::Cube;
    /// Centre of the hole in the slab's XY plane.
    glm::vec2 position{0.0f};
    /// Outline extent (use the plug's size plus a little clearance).
    float size = 1.0f;
};

/// A stage: `outline` (counter-clockwise) extruded along Z with a through hole
/// per socket. The rim around the holes is capped at kMaxBevelPerSize x the
/// smallest socket size (inner corners of star and plus holes are tight).
/// Sockets must lie inside the outline, at least a bevel away from it and
/// from each other.
Engine::Mesh Slab(const std::vector<glm::vec2>& outline, const std::vector<Socket>& sockets,
                  const Engine::MeshFactory::SlabStyle& style = {});

/// The ring around a socket's hole and the sleeve lining its wall, centred
/// on the hole in a slab `slabThickness` thick; the ring's inner edge is
/// the hole's outline as the player sees it.
Engine::Mesh SocketRim(ShapeType shape, float holeSize, float slabThickness);

/// The hammer booster, head up: a rounded head on a round handle, `length`
/// tall in total, the handle's bottom end at the origin.
Engine::Mesh Hammer(float length = 1.4f);

}  // namespace Socketfall::Art
