#include "game/levels/save_repair.h"

#include <cmath>
#include <string>
#include <variant>

#include "game/core/game_save.h"
#include "game/levels/level_records.h"
#include "game/util/json_limits.h"

namespace Socketfall {

namespace {

// `prefix` followed by one to `digits` decimal digits, as the game writes an id after a name.
bool IsNumberedKey(std::string_view key, std::string_view prefix, size_t digits) {
    if (!key.starts_with(prefix) || key.size() == prefix.size() || key.size() > prefix.size() + digits)
        return false;
    return key.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsCurrencyKey(std::string_view key) {
    return IsNumberedKey(key, "Currency", 4);
}

// A level's records, under its catalogue index (any 32-bit index: ten digits).
bool IsStarsKey(std::string_view key) {
    return IsNumberedKey(key, kStarsKeyPrefix, 10);
}
bool IsBestTimeKey(std::string_view key) {
    return IsNumberedKey(key, kBestTimeKeyPrefix, 10);
}

// A daily level's records, under its date: exactly eight digits (YYYYMMDD).
bool IsDailyKey(std::string_view key, std::string_view prefix) {
    return IsNumberedKey(key, prefix, 8) && key.size() == prefix.size() + 8;
}
bool IsAnyStarsKey(std::string_view key) {
    return IsStarsKey(key) || IsDailyKey(key, kDailyStarsKeyPrefix);
}
bool IsAnyBestTimeKey(std::string_view key) {
    return IsBestTimeKey(key) || IsDailyKey(key, kDailyBestTimeKeyPrefix);
}

bool IsIntKey(std::string_view key) {
    return key == Corvanta::Managers::LevelProgress::kKey || key == "SoundFxState" || key == "MusicState" ||
           key == "VibrationState" || IsCurrencyKey(key) || IsAnyStarsKey(key);
}

bool IsGameKey(std::string_view key) {
    return IsIntKey(key) || IsAnyBestTimeKey(key);
}

std::string Describe(const Engine::StoredValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return "the string " + ShortQuote(*text);
    if (const auto* real = std::get_if<float>(&value)) return "the float " + std::to_string(*real);
    return "the int " + std::to_string(std::get<int32_t>(value));
}

// Why the stored value of `key` cannot be used, or empty when it is sound.
std::string Problem(std::string_view key, const Engine::StoredValue& value) {
    if (IsAnyBestTimeKey(key)) {
        const auto* seconds = std::get_if<float>(&value);
        if (!seconds) return "it holds " + Describe(value) + ", not a float";
        if (!std::isfinite(*seconds)) return "it holds " + Describe(value) + ", not a finite time";
        if (*seconds < 0.0f) return "it holds " + Describe(value) + ", below 0";
        return {};
    }
    if (!std::holds_alternative<int32_t>(value)) return "it holds " + Describe(value) + ", not an int";
    const int32_t number = std::get<int32_t>(value);
    if ((key == Corvanta::Managers::LevelProgress::kKey || IsCurrencyKey(key)) && number < 0)
        return "it holds " + Describe(value) + ", below 0";
    if (IsAnyStarsKey(key) && (number < 0 || number > 3))
        return "it holds " + Describe(value) + ", outside 0 to 3 stars";
    return {};
}

}  // namespace

int RepairStoredProgress(Engine::KeyValueStore& store, Engine::Log& log) {
    int repaired = 0;
    for (const Engine::StoredEntry& entry : store.Entries()) {
        if (!IsGameKey(entry.key)) continue;
        const std::string problem = Problem(entry.key, entry.value);
        if (problem.empty()) continue;
        const std::string aside = entry.key + ".damaged";
        store.Atomically([&] {
            store.Set(aside, entry.value);
            store.DeleteKey(entry.key);
        });
        std::string line = "stored \"" + entry.key;
        line += "\" is damaged (";
        line += problem;
        line += "); its old value is kept aside as \"";
        line += aside;
        line += "\" and the game starts it afresh";
        log.Warning(line);
        ++repaired;
    }
    return repaired;
}

}  // namespace Socketfall
