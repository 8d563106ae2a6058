#pragma once
// The catalogue's daily puzzle: a day's level made by the generator
// (game/levels/daily_level.h) and turned into a template the loader places
// like any catalogue level.

#include <functional>
#include <string>

#include "game/levels/level_manager.h"

namespace Socketfall {

/// What LevelManager::dailyLevel calls: the level of a "YYYY-MM-DD" date (no
/// level for anything else). The last day made is kept, so a Retry places it
/// again without a second search. Main thread only.
std::function<Corvanta::Managers::LevelManager::DailyLevel(const std::string&)> DailyLevelMaker();

}  // namespace Socketfall
