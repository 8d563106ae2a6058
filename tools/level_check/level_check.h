#pragma once
// Checks a level the way a designer would before shipping it: every socket
// has its plug, holes fit on their platform without touching, plugs lie on
// their shelf, and the search of solver.h proves the level can be won, with
// the hammer used anywhere too. The rules are listed in data/levels/README.md.

#include <optional>
#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "game/levels/solver.h"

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
    /// Sockets that open only once the other sockets of their stage are seated.
    size_t lockedSockets = 0;
    /// Sockets on stages that move.
    size_t movingSockets = 0;
    /// Places on the shelf (every plug when the shelf has no limit).
    size_t shelfSlots = 0;
    /// Plugs with another plug standing on them at the start (in piles).
    size_t buried = 0;
    /// Marked "hard" in the file.
    bool hard = false;
    /// Mystery plugs (plugs[].hidden) and frozen plugs (plugs[].ice).
    size_t hidden = 0;
    size_t frozen = 0;
};

LevelFigures Figures(const LevelData& level);

/// The stages' indices from the front (smallest depth) to the back, whatever
/// their order in the file.
std::vector<size_t> FrontToBack(const LevelData& level);

/// A hammer used during play (see game/levels/solver.h).
using HammerUse = Solver::HammerUse;

/// The first winnable moment of play (front to back, fewest seats first) at
/// which the hammer leaves a level that cannot be won; nullopt when the level
/// stays winnable wherever the hammer is used.
std::optional<HammerUse> HammerStall(const LevelData& level);

}  // namespace Socketfall
