#pragma once
// Checks a level the way a designer would before shipping it: every socket
// has its plug, holes fit on their platform without touching, and plugs lie
// on their shelf within the screen.

#include <string>
#include <vector>

#include "game/levels/level_data.h"

namespace Socketfall {

/// One problem found in a level, worded for the person fixing the file.
struct LevelProblem {
    std::string field;
    std::string message;
};

/// Every problem of `level`; empty when it is fit to ship.
std::vector<LevelProblem> CheckLevel(const LevelData& level);

/// What a level asks of the player, for the designer's table.
struct LevelFigures {
    size_t stages = 0;
    size_t sockets = 0;
    size_t plugs = 0;
    /// Different shapes among the sockets.
    size_t shapes = 0;
    /// Plugs on the shelf at the start that fit no socket of the front stage.
    size_t decoys = 0;
    /// Sockets on stages that move.
    size_t movingSockets = 0;
    /// Places on the shelf (every plug when the shelf has no limit).
    size_t shelfSlots = 0;
    /// Marked "hard" in the file.
    bool hard = false;
};

LevelFigures Figures(const LevelData& level);

/// Plays the level in the order a player must, the shelf's places filling
/// in file order: false when the shelf can fill with plugs that no open
/// socket takes, so the level cannot be won.
bool ShelfCanAlwaysProgress(const LevelData& level);

}  // namespace Socketfall
