/*
 * Sweeps the store for integer progress keys whose value has the wrong type or, for "Level", is
 * negative. Such a value is copied to a ".damaged" key and its own key deleted, so the key then
 * counts as unset. Other keys, "LevelList" among them, are passed over.
 */
#include "game/levels/save_repair.h"

#include <string>
#include <variant>

#include "game/util/json_limits.h"

namespace Socketfall {

namespace {

// Accepts the prefix plus one to four digits: "Currency12" matches, but "Currency",
// "Currency12345" and "Currency1a" do not.
bool IsCurrencyKey(std::string_view key) {
    constexpr std::string_view prefix = "Currency";
    if (!key.starts_with(prefix) || key.size() == prefix.size() || key.size() > prefix.size() + 4)
        return false;
    return key.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsIntKey(std::string_view key) {
    return key == "Level" || key == "SoundFxState" || key == "MusicState" || key == "VibrationState" ||
           IsCurrencyKey(key);
}

std::string Describe(const Engine::StoredValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return "the string " + ShortQuote(*text);
    if (const auto* real = std::get_if<float>(&value)) return "the float " + std::to_string(*real);
    return "the int " + std::to_string(std::get<int32_t>(value));
}

// Why the stored value of `key` cannot be used, or empty when it is sound.
std::string Problem(std::string_view key, const Engine::StoredValue& value) {
    if (!std::holds_alternative<int32_t>(value)) return "it holds " + Describe(value) + ", not an int";
    // The type test must stay ahead of this line, because std::get throws when the variant holds
    // another type.
    if (key == "Level" && std::get<int32_t>(value) < 0) return "it holds " + Describe(value) + ", below 0";
    return {};
}

}  // namespace

int RepairStoredProgress(Engine::KeyValueStore& store, Engine::Log& log) {
    int repaired = 0;
    for (const Engine::StoredEntry& entry : store.Entries()) {
        if (!IsIntKey(entry.key)) continue;
        const std::string problem = Problem(entry.key, entry.value);
        if (problem.empty()) continue;
        // The suffix takes the copy out of IsIntKey's reach ("Currency3.damaged" is not all digits
        // after the prefix), so a later sweep does not repair it again.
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
