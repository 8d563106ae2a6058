#pragma once
// The game's own keys in the save, checked once at start: a value of the wrong type or out
// of range is moved aside under "<key>.damaged" with one log line, never read as 0 in silence.

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"

namespace Socketfall {

/// Checks "Level" and "Currency<N>" (ints, not negative), the sound/music/vibration
/// switches (ints), and each level's records: "Stars<N>" (an int, 0 to 3) and
/// "BestTime<N>" (a float, finite, not negative), and each daily level's, "DailyStars<YYYYMMDD>" and
/// "DailyBestTime<YYYYMMDD>", by the same rules. Each damaged value is kept aside under "<key>.damaged" and
/// its key removed, so the game starts that value afresh; one warning line per key names it. Returns how many
/// keys were repaired.
int RepairStoredProgress(Engine::KeyValueStore& store, Engine::Log& log);

}  // namespace Socketfall
