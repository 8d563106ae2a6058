#pragma once
// level_check --daily: makes the daily level of each day in a range the way
// the game does and applies every check a level file gets.

#include <string>

#include "game/util/calendar_date.h"

namespace Socketfall {

/// "YYYY-MM-DD..YYYY-MM-DD" or one date into `from` and `to`; false (with a message on
/// standard error) when it is neither, or the range runs backwards or past a century.
bool ParseDays(const std::string& text, CalendarDate& from, CalendarDate& to);

/// One line per day and a summary; 0 when every day's level passes, else 1.
int CheckDailyLevels(const CalendarDate& from, const CalendarDate& to);

}  // namespace Socketfall
