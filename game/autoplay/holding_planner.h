#pragma once
// The bot's planner for levels with a holding tray, where a wrong park can
// lose, or with piles, where only a pile's top can be taken: it reads the
// level on screen (piles plug by plug) into the search of
// game/levels/solver.h and picks a move after which the level can
// still be won (a seat from the shelf first, then one from the holding tray,
// then a park). Other levels are left to the bot's own rule.

#include <optional>

#include <glm/vec3.hpp>

class DetectionPoint;
class PlugMover;

namespace Socketfall {

/// One move on screen: drag `plug` into `socket`, or onto the holding place at `place`.
struct PlannedMove {
    PlugMover* plug = nullptr;
    DetectionPoint* socket = nullptr;
    /// World centre of the free holding place to park on (when `socket` is null).
    glm::vec3 place{0.0f};
};

/// The next move on the level on screen when it has a holding tray or piles;
/// nullopt without either, with the front stage falling, or when no move is left.
/// Transient: do not keep the pointers past this frame.
std::optional<PlannedMove> PlanHoldingMove();

}  // namespace Socketfall
