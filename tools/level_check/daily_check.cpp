#include "tools/level_check/daily_check.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "game/levels/daily_level.h"
#include "tools/level_check/level_check.h"

namespace Socketfall {

namespace {
// The most days one --daily run proves: a century.
constexpr int64_t kMaxDailyDays = 36525;

}  // namespace

bool ParseDays(const std::string& text, CalendarDate& from, CalendarDate& to) {
    const size_t dots = text.find("..");
    const auto first = CalendarDate::Parse(text.substr(0, dots));
    const auto last = dots == std::string::npos ? first : CalendarDate::Parse(text.substr(dots + 2));
    if (!first || !last) {
        std::fprintf(stderr, "level_check: --daily expects FROM..TO as YYYY-MM-DD..YYYY-MM-DD, got '%s'\n",
                     text.c_str());
        return false;
    }
    if (last->DayNumber() < first->DayNumber() || last->DayNumber() - first->DayNumber() >= kMaxDailyDays) {
        std::fprintf(stderr,
                     "level_check: --daily %s: TO must not be before FROM, nor more than %lld days on\n",
                     text.c_str(), static_cast<long long>(kMaxDailyDays - 1));
        return false;
    }
    from = *first;
    to = *last;
    return true;
}

int CheckDailyLevels(const CalendarDate& from, const CalendarDate& to) {
    const auto start = std::chrono::steady_clock::now();
    int days = 0, bad = 0;
    for (int64_t n = from.DayNumber(); n <= to.DayNumber(); ++n) {
        const auto date = CalendarDate::FromDayNumber(n);
        ++days;
        try {
            const auto made = Daily::Make(date);
            const auto& level = made.level;
            const auto problems = CheckLevel(level);
            const auto f = Figures(level);
            std::printf(
                "%s: \"%s\", %zu platforms, %zu sockets, %zu plugs, %zu places, holding %d, %zu moving "
                "sockets, candidate %d: %s\n",
                level.file.c_str(), level.name.c_str(), f.stages, f.sockets, f.plugs, f.shelfSlots,
                level.holding.places, f.movingSockets, made.candidates, problems.empty() ? "ok" : "PROBLEMS");
            for (const auto& problem : problems)
                std::printf("  field '%s': %s\n", problem.field.c_str(), problem.message.c_str());
            bad += problems.empty() ? 0 : 1;
        } catch (const std::exception& e) {
            std::printf("daily:%s: FAILED: %s\n", date.Iso().c_str(), e.what());
            ++bad;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d daily levels from %s to %s, %d with problems (%.2f s)\n", days, from.Iso().c_str(),
                to.Iso().c_str(), bad, seconds);
    return bad == 0 ? 0 : 1;
}

}  // namespace Socketfall
