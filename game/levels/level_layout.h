#pragma once
// Sizes and the camera that every level is built and framed with. The stages
// stand like a staircase along the plane the plugs are dragged in, so each
// socket is where a dragged plug arrives, and a stage still standing in front
// physically blocks the way to the ones behind it.

#include <glm/vec3.hpp>

namespace LevelLayout {

/// Outline extent of a plug, world units.
inline constexpr float kPlugSize = 0.7f;
/// Thickness of a plug along z.
inline constexpr float kPlugDepth = 0.4f;
/// Outline extent of a socket hole: the plug plus a little clearance.
inline constexpr float kHoleSize = 0.76f;
/// Thickness of a stage along z.
inline constexpr float kStageThickness = 0.4f;
/// How far a socket's trigger reaches in front of the stage face: a plug
/// pressed against the face is inside it, a plug pressed against the stage in
/// front of it is not.
inline constexpr float kSocketReach = 0.45f;
/// Width and height of a socket's trigger, as a share of the hole: the plug
/// must be over the hole, not merely brush its rim.
inline constexpr float kTriggerShare = 0.6f;
/// Where the hover point sits in front of the socket.
inline constexpr float kLiftDistance = 0.55f;
/// Seat of a pin relative to the socket centre along z (just proud of the face).
inline constexpr float kSeatOffset = -0.03f;

/// The main camera of the manager scene, framing the stack for a portrait phone.
inline constexpr glm::vec3 kCameraPosition{0.0f, 8.884f, -11.547f};
inline constexpr glm::vec3 kCameraTarget{0.0f, 1.2f, 0.75f};
inline constexpr float kCameraFieldOfView = 38.0f;

}  // namespace LevelLayout
