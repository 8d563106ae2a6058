#pragma once
// The game's own keys in the save, checked once at start: a value of the wrong type or out
// of range is moved aside under "<key>.damaged" with one log line, never read as 0 in silence.

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"

namespace Socketfall {

/// Why `value` cannot be stored under the game's own key `key` ("\"Level\" holds an int, but it
/// holds the string \"9\", not an int"), or empty when it can or the key is not the game's.
std::string StoredValueProblem(std::string_view key, const Engine::StoredValue& value);

/// Checks "Level" and "Currency<N>" (ints, not negative), the sound/music/vibration
/// switches (ints), and each level's records: "Stars<N>" (an int, 0 to 3) and
/// "BestTime<N>" (a float, finite, not negative), and each daily level's, "DailyStars<YYYYMMDD>" and
/// "DailyBestTime<YYYYMMDD>", by the same rules. Each damaged value is kept aside under "<key>.damaged";
/// a value that plainly holds a number of the wrong type (the float 5.0 or the string "5" for "Level")
/// is stored again as that number, any other has its key removed, so the game starts that value
/// afresh; one warning line per key names it. A key the game does not know that looks like one of its
/// own with a character damaged ("Curre#cy0") is reported and left alone. Returns how many keys were
/// repaired. Plain C++ on any KeyValueStore: the desktop and the browser saves both go through it.
int RepairStoredProgress(Engine::KeyValueStore& store, Engine::Log& log);

}  // namespace Socketfall
