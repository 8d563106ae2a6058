#include "game/levels/level_list.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace Corvanta::Managers::Scene {

std::string LevelList::ToJson() const {
    return nlohmann::json{{"levels", levels}}.dump();
}

bool LevelList::FromJson(std::string_view text, LevelList& out, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "it is not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = "it has no \"levels\" array";
        return false;
    }
    std::vector<int32_t> levels;
    for (const auto& entry : doc["levels"]) {
        if (!entry.is_number_integer() || entry.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            entry.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            error = "\"levels\" holds " + entry.dump() + ", which is not a 32-bit integer";
            return false;
        }
        levels.push_back(entry.get<int32_t>());
    }
    out.levels = std::move(levels);
    return true;
}

}  // namespace Corvanta::Managers::Scene
