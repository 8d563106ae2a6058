#pragma once
// A level's stars and its best time: how they are earned from the countdown,
// and how the save keeps the best of every win.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/storage/key_value_store.h"
#include "game/levels/level_data.h"

namespace Socketfall {

/// The rule behind every level's thresholds, from a median player's time m
/// (countdown seconds): three stars within 1.5 m, two within 2.5 m, each
/// rounded up to a whole second, at least 10 and 20 s, and neither past
/// kStarRuleCeiling. tools/level_maker/make_levels.py writes the shipped
/// levels' "stars" by the same rule from the autoplay bot's human model.
StarThresholds StarThresholdsForMedian(float medianSeconds);
/// Latest threshold the rule sets, countdown seconds: 10 s before a 120 s attempt ends.
inline constexpr float kStarRuleCeiling = 110.0f;
/// The median a level without "stars" is taken to have: this many seconds per socket.
inline constexpr float kDefaultSecondsPerSocket = 2.5f;

/// The level's authored "stars", or the rule applied to kDefaultSecondsPerSocket
/// for each of its sockets.
StarThresholds StarThresholdsOf(const LevelData& level);

/// Stars of a win that used `secondsUsed` of the countdown: 3, 2 or 1 (a win never earns none).
int StarsFor(float secondsUsed, const StarThresholds& thresholds);

/// Save keys of a level's records: "Stars" or "BestTime" followed by its
/// catalogue index in decimal ("Stars0" is the first level of data/config/levels.json).
std::string StarsKey(int32_t catalogueIndex);
std::string BestTimeKey(int32_t catalogueIndex);
/// The words before the index.
inline constexpr std::string_view kStarsKeyPrefix = "Stars";
inline constexpr std::string_view kBestTimeKeyPrefix = "BestTime";

/// Save keys of a daily level's records: "DailyStars" or "DailyBestTime"
/// followed by its date as eight digits ("DailyStars20270103"), so a day's
/// records never touch a catalogue level's.
std::string DailyStarsKey(std::string_view compactDate);
std::string DailyBestTimeKey(std::string_view compactDate);
inline constexpr std::string_view kDailyStarsKeyPrefix = "DailyStars";
inline constexpr std::string_view kDailyBestTimeKeyPrefix = "DailyBestTime";

/// The two keys one level's records live under.
struct RecordKeys {
    std::string stars;
    std::string bestTime;
};
RecordKeys CatalogueRecordKeys(int32_t catalogueIndex);
RecordKeys DailyRecordKeys(std::string_view compactDate);

/// A level's records: the most stars of any win (0 before the first), and
/// the fewest countdown seconds any win used.
struct LevelRecord {
    int stars = 0;
    std::optional<float> bestTime;
};

/// The stored records of the level at `catalogueIndex`; a missing or unusable
/// value reads as no record (the save's repair at start moves unusable ones aside).
LevelRecord ReadLevelRecord(const Engine::KeyValueStore& store, int32_t catalogueIndex);
LevelRecord ReadLevelRecord(const Engine::KeyValueStore& store, const RecordKeys& keys);

/// What a win did to the records.
struct WinRecord {
    LevelRecord before;
    LevelRecord after;
    /// The win's time is the level's best now (its first win, or a faster one).
    bool newBestTime = false;
};

/// Keeps a win of `stars` in `secondsUsed`: each record is raised only when
/// the win beats it (a slower or lower replay changes nothing and writes
/// nothing); what changes is written in one transaction.
WinRecord RecordWin(Engine::KeyValueStore& store, int32_t catalogueIndex, int stars, float secondsUsed);
WinRecord RecordWin(Engine::KeyValueStore& store, const RecordKeys& keys, int stars, float secondsUsed);

}  // namespace Socketfall
