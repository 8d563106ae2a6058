#pragma once
// The collision layers of a level's colliders (Collider::collisionLayer and
// collisionMask). Stages, sockets, plugs and the shelf stay on the engine's
// default layer and meet everything. A plug's look carries a collider of the
// plug's own hull at the plug's pose, so whatever it could sense the plug
// itself meets, and nothing listens to the look: it meets nothing, and the
// physics step computes no pair for it.

#include <cstdint>

namespace CollisionLayers {

/// The layer of a plug's looks.
inline constexpr uint32_t kLook = 1u << 1;
/// The layers a look meets: none.
inline constexpr uint32_t kLookMeets = 0u;

}  // namespace CollisionLayers
