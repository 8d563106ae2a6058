// level_check: reads the level catalogue and every level file, and reports
// what would make a level unplayable or ugly. Exit 0 when all are fit to ship.
//
//   level_check [--data-dir DIR] [--report]
//   level_check --daily FROM..TO     (or one day: --daily YYYY-MM-DD)
//
// --report adds a table of what each level asks of the player, with the
// countdown seconds a median person and a slower one take (the bot's human
// model, median over several people) and how many of the slower ones lose,
// and the search's figures: the distinct moves a player has in each state
// from which the level can still be won (min/median/max over every such
// reachable state), the first moves and how many of them lose, and whether
// the hammer keeps the level winnable wherever it is used.
//
// --daily makes the daily level of every day from FROM to TO (inclusive) the
// way the game does and applies every check a level file gets, one line per
// day and a summary; exit 1 when any day fails.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "engine/platform/platform.h"
#include "game/levels/daily_level.h"
#include "game/scenes/game_config.h"
#include "game/util/config_error.h"
#include "tools/autoplay/level_trial.h"
#include "tools/level_check/level_check.h"

namespace {
// People the report's human figures are the median of.
constexpr int kPeople = 5;
constexpr const char* kUsage =
    "usage: level_check [--data-dir DIR] [--report]\n       level_check --daily FROM..TO\n";

// The most days one --daily run proves: a century.
constexpr int64_t kMaxDailyDays = 36525;

// "YYYY-MM-DD..YYYY-MM-DD" or one date; false (with a message) when it is neither.
bool ParseDays(const std::string& text, Socketfall::CalendarDate& from, Socketfall::CalendarDate& to) {
    const size_t dots = text.find("..");
    const auto first = Socketfall::CalendarDate::Parse(text.substr(0, dots));
    const auto last =
        dots == std::string::npos ? first : Socketfall::CalendarDate::Parse(text.substr(dots + 2));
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

int CheckDailyLevels(const Socketfall::CalendarDate& from, const Socketfall::CalendarDate& to) {
    const auto start = std::chrono::steady_clock::now();
    int days = 0, bad = 0;
    for (int64_t n = from.DayNumber(); n <= to.DayNumber(); ++n) {
        const auto date = Socketfall::CalendarDate::FromDayNumber(n);
        ++days;
        try {
            const auto made = Socketfall::Daily::Make(date);
            const auto& level = made.level;
            const auto problems = Socketfall::CheckLevel(level);
            const auto f = Socketfall::Figures(level);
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
}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = Engine::ExecutableDirectory() + "data/";
    bool report = false;
    std::optional<std::string> daily;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            dataDir = argv[++i];
            if (!dataDir.empty() && dataDir.back() != '/') dataDir += '/';
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else if (std::strcmp(argv[i], "--daily") == 0 && i + 1 < argc) {
            daily = argv[++i];
        } else {
            std::fprintf(stderr, "level_check: unknown argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (daily) {
        // The daily levels are made in memory, from the date alone: no data folder is read.
        Socketfall::CalendarDate from, to;
        if (report || !ParseDays(*daily, from, to)) {
            if (report)
                std::fprintf(stderr, "level_check: --daily and --report exclude each other\n%s", kUsage);
            return 2;
        }
        return CheckDailyLevels(from, to);
    }
    try {
        const auto config = Socketfall::GameConfig::Load(dataDir);
        int bad = 0;
        for (const auto& level : config.levels) {
            size_t sockets = 0;
            for (const auto& stage : level->stages) sockets += stage.sockets.size();
            const auto problems = Socketfall::CheckLevel(*level);
            std::printf("data/%s: \"%s\", %zu platforms, %zu sockets, %zu plugs: %s\n", level->file.c_str(),
                        level->name.c_str(), level->stages.size(), sockets, level->plugs.size(),
                        problems.empty() ? "ok" : "PROBLEMS");
            for (const auto& problem : problems)
                std::printf("  field '%s': %s\n", problem.field.c_str(), problem.message.c_str());
            bad += problems.empty() ? 0 : 1;
        }
        std::printf("%zu levels, %d with problems\n", config.levels.size(), bad);
        if (report) {
            std::printf(
                "\n| level | act | stages | sockets | plugs | shapes | decoys | moving sockets | shelf slots "
                "| holding | moves per step | first moves | losing first moves | hammer | human (s) "
                "| human:slow (s) | slow lost | hard |\n");
            std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
            for (size_t i = 0; i < config.levels.size(); ++i) {
                const auto& level = *config.levels[i];
                const auto f = Socketfall::Figures(level);
                const auto search = Socketfall::Solver::Analyse(Socketfall::Solver::FromLevel(level));
                char moves[48];
                std::snprintf(moves, sizeof moves, "%zu/%zu/%zu%s", search.movesMin, search.movesMedian,
                              search.movesMax, search.complete ? "" : " (partial)");
                const auto median =
                    Socketfall::PlayLevelTrials(config, i, Socketfall::AutoplayPace::Human, kPeople);
                const auto slow =
                    Socketfall::PlayLevelTrials(config, i, Socketfall::AutoplayPace::HumanSlow, kPeople);
                char time[32];
                if (median.won > 0)
                    std::snprintf(time, sizeof time, "%.1f", static_cast<double>(median.medianSeconds));
                else
                    std::snprintf(time, sizeof time, "not won");
                char slowTime[32];
                std::snprintf(slowTime, sizeof slowTime, "%.1f", static_cast<double>(slow.medianSeconds));
                std::printf(
                    "| %zu | %d | %zu | %zu | %zu | %zu | %zu | %zu | %zu | %d | %s | %zu | %zu | %s | %s | "
                    "%s "
                    "| %d/%d | %s |\n",
                    i + 1, level.act, f.stages, f.sockets, f.plugs, f.shapes, f.decoys, f.movingSockets,
                    f.shelfSlots, level.holding.places, moves, search.firstMoves, search.losingFirstMoves,
                    search.hammerStall ? "stalls" : "ok", time, slow.won > 0 ? slowTime : "-",
                    slow.played - slow.won, slow.played, f.hard ? "hard" : "");
                // Every shipped level must be won by the median person.
                if (median.won < median.played) ++bad;
            }
        }
        return bad == 0 ? 0 : 1;
    } catch (const Socketfall::ConfigError& e) {
        std::fprintf(stderr, "level_check: %s\n", e.what());
        return 1;
    }
}
