#include "game/levels/save_repair.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// The value `value` plainly stands for, as the type `key` holds: the float 5.0 or the string
// "5" for an int key, the int 12 or the string "12.5" for a time. Nothing for anything else.
std::optional<Engine::StoredValue> PlainValue(std::string_view key, const Engine::StoredValue& value) {
    const bool wantsFloat = IsAnyBestTimeKey(key);
    double number = 0.0;
    if (const auto* whole = std::get_if<int32_t>(&value)) {
        number = *whole;
    } else if (const auto* real = std::get_if<float>(&value)) {
        number = *real;
    } else {
        const std::string& text = std::get<std::string>(value);
        // strtod, not from_chars: the browser build's standard library has no from_chars for doubles.
        // The game never sets a locale, so the decimal point is always '.'.
        if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
        char* stop = nullptr;
        errno = 0;
        number = std::strtod(text.c_str(), &stop);
        if (errno != 0 || stop != text.c_str() + text.size()) return std::nullopt;
    }
    if (!std::isfinite(number)) return std::nullopt;
    if (wantsFloat) return Engine::StoredValue{static_cast<float>(number)};
    if (number != std::floor(number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return Engine::StoredValue{static_cast<int32_t>(number)};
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

// Edits that turn one string into the other, stopping once past `most`.
size_t EditDistance(std::string_view a, std::string_view b, size_t most) {
    if (a.size() > b.size() + most || b.size() > a.size() + most) return most + 1;
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The game key `key` looks like with a character or two damaged ("Curre#cy0" for "Currency0"),
// or empty.
std::string LookalikeOf(std::string_view key) {
    if (key.ends_with(".damaged")) return {};
    for (std::string_view name : {"Level", "SoundFxState", "MusicState", "VibrationState", "LevelList"}) {
        if (EditDistance(key, name, 1) == 1 && key.size() >= 4) return std::string(name);
    }
    // A numbered key: the name part one edit from a prefix, the number kept.
    const size_t digits = key.find_last_not_of("0123456789") + 1;
    if (digits == key.size() || digits == 0) return {};
    const std::string_view name = key.substr(0, digits);
    for (std::string_view prefix : {std::string_view("Currency"), kStarsKeyPrefix, kBestTimeKeyPrefix,
                                    kDailyStarsKeyPrefix, kDailyBestTimeKeyPrefix}) {
        if (EditDistance(name, prefix, 1) == 1) return std::string(prefix) + std::string(key.substr(digits));
    }
    return {};
}

}  // namespace

std::string StoredValueProblem(std::string_view key, const Engine::StoredValue& value) {
    if (!IsGameKey(key)) return {};
    const std::string problem = Problem(key, value);
    if (problem.empty()) return {};
    return "\"" + std::string(key) + "\" holds " + (IsAnyBestTimeKey(key) ? "a float" : "an int") + ", but " +
           problem;
}

int RepairStoredProgress(Engine::KeyValueStore& store, Engine::Log& log) {
    int repaired = 0;
    for (const Engine::StoredEntry& entry : store.Entries()) {
        if (!IsGameKey(entry.key)) {
            const std::string lookalike = LookalikeOf(entry.key);
            if (!lookalike.empty() && !store.HasKey(lookalike))
                log.Warning("stored key \"" + entry.key +
                            "\" is not one the game knows; it looks like a damaged \"" + lookalike +
                            "\", which the save lacks: the key is left as it is");
            continue;
        }
        const std::string problem = Problem(entry.key, entry.value);
        if (problem.empty()) continue;
        const std::string aside = entry.key + ".damaged";
        // A value that plainly holds a number of the wrong type keeps that number.
        std::optional<Engine::StoredValue> plain = PlainValue(entry.key, entry.value);
        if (plain && !Problem(entry.key, *plain).empty()) plain.reset();
        store.Atomically([&] {
            store.Set(aside, entry.value);
            if (plain)
                store.Set(entry.key, *plain);
            else
                store.DeleteKey(entry.key);
        });
        std::string line = "stored \"" + entry.key;
        line += "\" is damaged (";
        line += problem;
        line += "); its old value is kept aside as \"";
        line += aside;
        line += plain ? "\" and it is read as " + Describe(*plain) : "\" and the game starts it afresh";
        log.Warning(line);
        ++repaired;
    }
    return repaired;
}

}  // namespace Socketfall
