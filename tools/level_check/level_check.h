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

}  // namespace Socketfall
