/*
 * Turns the countdown seconds a win used into stars and keeps a level's best stars and best time
 * in the key-value store. The star limits come from the level's own data or, failing that, from
 * its socket count. Catalogue and daily levels differ only in the key pair built for them: the
 * index overloads forward to the RecordKeys ones, so both kinds are read and written by the same
 * code. RecordWin reads the old record first and compares against it.
 */
#include "game/levels/level_records.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace Socketfall {

StarThresholds StarThresholdsForMedian(float medianSeconds) {
    const float three = std::max(10.0f, std::ceil(1.5f * medianSeconds));
    const float two = std::min(std::max(20.0f, std::ceil(2.5f * medianSeconds)), kStarRuleCeiling);
    // The ceiling was applied to `two` alone, so this min carries it over to `three`: a median of
    // 80 s gives 120 and 110, and both end at 110.
    return {std::min(three, two), two};
}

StarThresholds StarThresholdsOf(const LevelData& level) {
    if (level.stars) return *level.stars;
    size_t sockets = 0;
    for (const StageData& stage : level.stages) sockets += stage.sockets.size();
    // Six sockets count as a 15 s median, giving 23 s for three stars and 38 s for two.
    return StarThresholdsForMedian(kDefaultSecondsPerSocket * static_cast<float>(sockets));
}

int StarsFor(float secondsUsed, const StarThresholds& thresholds) {
    // Both limits are inclusive, and three stars are tested first because the two limits can be
    // equal.
    if (secondsUsed <= thresholds.threeStars) return 3;
    if (secondsUsed <= thresholds.twoStars) return 2;
    return 1;
}

std::string StarsKey(int32_t catalogueIndex) {
    return std::string(kStarsKeyPrefix) + std::to_string(catalogueIndex);
}

std::string BestTimeKey(int32_t catalogueIndex) {
    return std::string(kBestTimeKeyPrefix) + std::to_string(catalogueIndex);
}

std::string DailyStarsKey(std::string_view compactDate) {
    return std::string(kDailyStarsKeyPrefix) + std::string(compactDate);
}

std::string DailyBestTimeKey(std::string_view compactDate) {
    return std::string(kDailyBestTimeKeyPrefix) + std::string(compactDate);
}

RecordKeys CatalogueRecordKeys(int32_t catalogueIndex) {
    return {StarsKey(catalogueIndex), BestTimeKey(catalogueIndex)};
}

RecordKeys DailyRecordKeys(std::string_view compactDate) {
    return {DailyStarsKey(compactDate), DailyBestTimeKey(compactDate)};
}

LevelRecord ReadLevelRecord(const Engine::KeyValueStore& store, int32_t catalogueIndex) {
    return ReadLevelRecord(store, CatalogueRecordKeys(catalogueIndex));
}

LevelRecord ReadLevelRecord(const Engine::KeyValueStore& store, const RecordKeys& keys) {
    LevelRecord record;
    if (const Engine::StoredValue* stars = store.Find(keys.stars))
        if (const auto* value = std::get_if<int32_t>(stars); value && *value >= 0 && *value <= 3)
            record.stars = *value;
    // The stored type must match exactly: a best time saved as an integer is not converted and
    // reads as none.
    if (const Engine::StoredValue* best = store.Find(keys.bestTime))
        if (const auto* value = std::get_if<float>(best); value && std::isfinite(*value) && *value >= 0.0f)
            record.bestTime = *value;
    return record;
}

WinRecord RecordWin(Engine::KeyValueStore& store, int32_t catalogueIndex, int stars, float secondsUsed) {
    return RecordWin(store, CatalogueRecordKeys(catalogueIndex), stars, secondsUsed);
}

WinRecord RecordWin(Engine::KeyValueStore& store, const RecordKeys& keys, int stars, float secondsUsed) {
    WinRecord result;
    result.before = ReadLevelRecord(store, keys);
    result.after = result.before;
    // ReadLevelRecord ignores stars outside 0..3, so an unclamped 4 would read back as no stars.
    stars = std::clamp(stars, 0, 3);
    const bool moreStars = stars > result.before.stars;
    // Never kept below zero, nor as infinity or NaN: the save's repair refuses those.
    const float seconds = std::max(secondsUsed, 0.0f);
    // NaN passes through std::max unchanged and is stopped by isfinite. An equal time is not a new
    // best.
    result.newBestTime =
        std::isfinite(seconds) && (!result.before.bestTime || seconds < *result.before.bestTime);
    if (moreStars) result.after.stars = stars;
    if (result.newBestTime) result.after.bestTime = seconds;
    if (!moreStars && !result.newBestTime) return result;
    store.Atomically([&] {
        if (moreStars) store.SetInt(keys.stars, stars);
        if (result.newBestTime) store.SetFloat(keys.bestTime, seconds);
    });
    return result;
}

}  // namespace Socketfall
