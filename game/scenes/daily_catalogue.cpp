/*
 * Turns a date into a placeable level through a callback, whose copies share one remembered
 * result.
 */
#include "game/scenes/daily_catalogue.h"

#include <memory>

#include "game/gameplay/level_builder.h"
#include "game/levels/daily_level.h"
#include "game/util/calendar_date.h"

namespace Socketfall {

using Corvanta::Managers::LevelManager;

std::function<LevelManager::DailyLevel(const std::string&)> DailyLevelMaker() {
    struct Made {
        std::string date;
        LevelManager::DailyLevel level;
    };
    auto last = std::make_shared<Made>();
    return [last](const std::string& date) -> LevelManager::DailyLevel {
        // The level pointer is null until a first success, so an empty date cannot match the fresh
        // cache.
        if (last->level.level && last->date == date) return last->level;
        const auto day = CalendarDate::Parse(date);
        // Returns before the cache is touched, so a bad date does not discard the day already
        // made.
        if (!day) return {};
        auto level = std::make_shared<const LevelData>(Daily::Make(*day).level);
        last->date = date;
        last->level = {MakeLevelTemplate(level), level->name};
        return last->level;
    };
}

}  // namespace Socketfall
