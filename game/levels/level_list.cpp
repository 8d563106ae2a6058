/*
 * Turns a play order into its saved JSON text and back, and tests it against a catalogue. FromJson
 * judges only the form of the text; Problem judges the numbers, so it belongs after a successful
 * parse. Both word a failure as a fragment for the caller's own message.
 */
#include "game/levels/level_list.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/util/json_limits.h"

namespace Corvanta::Managers::Scene {

std::string LevelList::ToJson() const {
    return nlohmann::json{{"levels", levels}}.dump();
}

bool LevelList::FromJson(std::string_view text, LevelList& out, std::string& error) {
    nlohmann::json doc;
    if (!Socketfall::ParseLimitedJson(text, doc, error)) {
        error = "it " + error;
        return false;
    }
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = "it has no \"levels\" array";
        return false;
    }
    // Entries gather in a local list, so a bad one late in the array leaves `out` untouched.
    std::vector<int32_t> levels;
    for (const auto& entry : doc["levels"]) {
        // Unsigned numbers beyond int64 would wrap if read as signed: check each kind by itself.
        const bool fits =
            (entry.is_number_unsigned() &&
             entry.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ||
            (entry.is_number_integer() && !entry.is_number_unsigned() &&
             entry.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
             entry.get<int64_t>() <= std::numeric_limits<int32_t>::max());
        // 2147483648 and 1.5 are refused here; -1 passes and is left for Problem to reject.
        if (!fits) {
            error = "\"levels\" holds " + Socketfall::ShortJson(entry) + ", which is not a 32-bit integer";
            return false;
        }
        levels.push_back(entry.get<int32_t>());
    }
    out.levels = std::move(levels);
    return true;
}

std::string LevelList::Problem(int32_t catalogueLength) const {
    if (levels.empty()) return "its \"levels\" array is empty";
    // A negative length counts as 0, since the cast would otherwise ask for a huge vector.
    std::vector<bool> seen(static_cast<size_t>(std::max(catalogueLength, 0)), false);
    for (int32_t entry : levels) {
        if (entry < 0 || entry >= catalogueLength)
            return "\"levels\" holds " + std::to_string(entry) + ", outside the catalogue's 0.." +
                   std::to_string(catalogueLength - 1);
        // The range test above must come first, as it guards this index. With length 3, [0,2,2]
        // fails at the second 2, while the shorter [2,0] passes.
        if (seen[static_cast<size_t>(entry)]) return "\"levels\" holds " + std::to_string(entry) + " twice";
        seen[static_cast<size_t>(entry)] = true;
    }
    return {};
}

}  // namespace Corvanta::Managers::Scene
