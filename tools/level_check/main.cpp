// level_check: reads the level catalogue and every level file, and reports
// what would make a level unplayable or ugly. Exit 0 when all are fit to ship.
//
//   level_check [--data-dir DIR] [--report [--markdown] [--people N]] [--levels FROM..TO]
//   level_check --daily FROM..TO     (or one day: --daily YYYY-MM-DD)
//
// --report adds a table of what each level asks of the player, with the
// countdown seconds a median person and a slower one take (the bot's human
// model, median over several people) and how many of the slower ones lose,
// and the search's figures: the distinct moves a player has in each state
// from which the level can still be won (min/median/max over every such
// reachable state), the first moves and how many of them lose, and whether
// the hammer keeps the level winnable wherever it is used. Under the table it
// weighs the difficulty curve: teaching levels (the first act and each level
// that introduces an idea) should use under a quarter of the countdown, the
// others from the second act on 35-70 %, hard ones should leave the median
// person 5-25 s and be lost by a slower person at least a third of the time,
// and each hard level should be followed by an easier one.
//
// --levels FROM..TO (catalogue positions, from 1) checks and reports only
// those levels; the level maker runs several at once that way. --people N
// times each level with N people of each kind instead of five; --people 0
// leaves the bot's columns empty ("-"), for the level files' and the
// search's figures in seconds. --markdown prints the report alone, as the
// README holds it: the table, then the curve in a fenced block.
//
// --daily makes the daily level of every day from FROM to TO (inclusive) the
// way the game does and applies every check a level file gets, one line per
// day and a summary (daily_check.h); exit 1 when any day fails.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "game/autoplay/level_trial.h"
#include "game/gameplay/time_controller.h"
#include "game/scenes/game_config.h"
#include "game/util/config_error.h"
#include "tools/level_check/daily_check.h"
#include "tools/level_check/level_check.h"

namespace {
// People the report's human figures are the median of, unless --people says otherwise.
constexpr int kPeople = 5;
constexpr const char* kUsage =
    "usage: level_check [--data-dir DIR] [--report [--markdown] [--people N]] [--levels FROM..TO]\n"
    "       level_check --daily FROM..TO\n";
constexpr const char* kOptions =
    "  --data-dir DIR     check the levels of DIR instead of the data beside the game\n"
    "  --report           a table of every level's figures and the difficulty curve under it\n"
    "  --markdown         with --report: the table and curve alone, as the README holds them\n"
    "  --people N         with --report: time each level with N people of each kind (default 5; 0: no "
    "times)\n"
    "  --levels FROM..TO  only these levels (catalogue positions, from 1)\n"
    "  --daily FROM..TO   make and check the daily puzzle of every day FROM to TO (or one day: YYYY-MM-DD)\n"
    "  --help             this list\n";

// The difficulty curve's bounds: shares of the countdown and seconds left.
constexpr float kTeachingShare = 0.25f;
constexpr float kOrdinaryShare[2] = {0.35f, 0.70f};
constexpr float kHardLeft[2] = {5.0f, 25.0f};

enum class Role { Teaching, Ordinary, Hard };

const char* RoleName(Role role) {
    switch (role) {
        case Role::Teaching:
            return "teaching";
        case Role::Hard:
            return "hard";
        case Role::Ordinary:
            break;
    }
    return "ordinary";
}

// One row of the curve: a level's role and what the two kinds of person did.
struct CurveRow {
    size_t level = 0;
    Role role = Role::Ordinary;
    float median = 0.0f;
    bool medianWon = false;
    int slowLost = 0;
    int slowPlayed = 0;
};

// Prints each rule of the curve with the levels that break it; returns how many rules are broken.
int PrintCurve(const std::vector<CurveRow>& rows, int people) {
    const float attempt = TimeController::kAttemptLength;
    struct Rule {
        const char* text;
        std::vector<size_t> kept, broken;
    };
    Rule teaching{"teaching levels use under 25 % of the countdown", {}, {}};
    Rule ordinary{"ordinary levels from the second act on use 35-70 %", {}, {}};
    Rule hardLeft{"hard levels leave the median person 5-25 s", {}, {}};
    Rule hardSlow{"hard levels are lost by human:slow in at least a third of its seeds", {}, {}};
    Rule easier{"an easier level follows each hard one", {}, {}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const CurveRow& row = rows[i];
        const float used = row.median / attempt;
        const auto judge = [&](Rule& rule, bool kept) {
            (kept ? rule.kept : rule.broken).push_back(row.level);
        };
        switch (row.role) {
            case Role::Teaching:
                judge(teaching, row.medianWon && used < kTeachingShare);
                break;
            case Role::Ordinary:
                judge(ordinary, row.medianWon && used >= kOrdinaryShare[0] && used <= kOrdinaryShare[1]);
                break;
            case Role::Hard: {
                const float left = attempt - row.median;
                judge(hardLeft, row.medianWon && left >= kHardLeft[0] && left <= kHardLeft[1]);
                judge(hardSlow, row.slowPlayed > 0 && 3 * row.slowLost >= row.slowPlayed);
                if (i + 1 < rows.size() && rows[i + 1].level == row.level + 1)
                    judge(easier, rows[i + 1].median < row.median);
                break;
            }
        }
    }
    std::printf("\nDifficulty curve (median of %d %s at --pace human, 120 s countdown):\n", people,
                people == 1 ? "person" : "people");
    int broken = 0;
    for (const Rule* rule : {&teaching, &ordinary, &hardLeft, &hardSlow, &easier}) {
        std::printf("- %s: %zu of %zu", rule->text, rule->kept.size(),
                    rule->kept.size() + rule->broken.size());
        if (!rule->broken.empty()) {
            std::printf("; not levels");
            for (size_t level : rule->broken) std::printf(" %zu", level);
            ++broken;
        }
        std::printf("\n");
    }
    return broken;
}
}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = Engine::ExecutableDirectory() + "data/";
    // Files are named in the messages as the folder was given: "data/" when none was.
    std::string shownDir = "data/";
    bool report = false;
    int people = kPeople;
    size_t from = 1, to = SIZE_MAX;
    std::optional<std::string> daily;
    bool markdown = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s\n%s", kUsage, kOptions);
            return 0;
        } else if (std::strcmp(argv[i], "--markdown") == 0) {
            markdown = true;
        } else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            dataDir = argv[++i];
            if (!dataDir.empty() && dataDir.back() != '/') dataDir += '/';
            shownDir = dataDir;
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%zu..%zu", &from, &to) == 2 && from >= 1 && from <= to) {
            ++i;
        } else if (std::strcmp(argv[i], "--people") == 0 && i + 1 < argc && std::isdigit(argv[i + 1][0])) {
            people = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--daily") == 0 && i + 1 < argc) {
            daily = argv[++i];
        } else {
            std::fprintf(stderr, "level_check: unknown or incomplete argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (daily) {
        // The daily levels are made in memory, from the date alone: no data folder is read.
        Socketfall::CalendarDate first, last;
        if (report || !Socketfall::ParseDays(*daily, first, last)) {
            if (report)
                std::fprintf(stderr, "level_check: --daily and --report exclude each other\n%s", kUsage);
            return 2;
        }
        return Socketfall::CheckDailyLevels(first, last);
    }
    try {
        const auto config = Socketfall::GameConfig::Load(dataDir);
        int bad = 0;
        const size_t first = from - 1, last = std::min(to, config.levels.size());
        for (size_t i = first; i < last; ++i) {
            const auto& level = config.levels[i];
            size_t sockets = 0;
            for (const auto& stage : level->stages) sockets += stage.sockets.size();
            const auto problems = Socketfall::CheckLevel(*level);
            bad += problems.empty() ? 0 : 1;
            if (markdown) continue;
            std::printf("%s%s: \"%s\", %zu platforms, %zu sockets, %zu plugs: %s\n", shownDir.c_str(),
                        level->file.c_str(), level->name.c_str(), level->stages.size(), sockets,
                        level->plugs.size(), problems.empty() ? "ok" : "PROBLEMS");
            for (const auto& problem : problems)
                std::printf("  field '%s': %s\n", problem.field.c_str(), problem.message.c_str());
        }
        if (!markdown) std::printf("%zu levels, %d with problems\n\n", last > first ? last - first : 0, bad);
        if (markdown && bad > 0) std::fprintf(stderr, "level_check: %d levels with problems\n", bad);
        if (report) {
            std::printf(
                "| level | act | stages | sockets | plugs | shapes | decoys | moving sockets | shelf slots "
                "| holding | locked | covers | buried | moves per step | first moves | losing first moves "
                "| hammer | human (s) | human lost | used | human:slow (s) | slow lost | role |\n");
            std::printf(
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---"
                "|"
                "\n");
            const auto& intros = config.catalogue.introductionLevels;
            std::vector<CurveRow> curve;
            for (size_t i = first; i < last; ++i) {
                const auto& level = *config.levels[i];
                const auto f = Socketfall::Figures(level);
                const auto search = Socketfall::Solver::Analyse(Socketfall::Solver::FromLevel(level));
                char moves[48];
                std::snprintf(moves, sizeof moves, "%zu/%zu/%zu%s", search.movesMin, search.movesMedian,
                              search.movesMax, search.complete ? "" : " (partial)");
                const Socketfall::PaceFigures none{};
                const auto median = people > 0 ? Socketfall::PlayLevelTrials(
                                                     config, i, Socketfall::AutoplayPace::Human, people)
                                               : none;
                const auto slow = people > 0 ? Socketfall::PlayLevelTrials(
                                                   config, i, Socketfall::AutoplayPace::HumanSlow, people)
                                             : none;
                // Mystery plugs as "?N", frozen ones as "iceN".
                char covers[48] = "-";
                if (f.hidden > 0 && f.frozen > 0)
                    std::snprintf(covers, sizeof covers, "?%zu ice%zu", f.hidden, f.frozen);
                else if (f.hidden > 0)
                    std::snprintf(covers, sizeof covers, "?%zu", f.hidden);
                else if (f.frozen > 0)
                    std::snprintf(covers, sizeof covers, "ice%zu", f.frozen);
                char time[32];
                if (median.won > 0)
                    std::snprintf(time, sizeof time, "%.1f", static_cast<double>(median.medianSeconds));
                else
                    std::snprintf(time, sizeof time, "not won");
                CurveRow row{i + 1,
                             Role::Ordinary,
                             median.medianSeconds,
                             median.won == median.played,
                             slow.played - slow.won,
                             slow.played};
                if (level.act <= 1 ||
                    std::find(intros.begin(), intros.end(), static_cast<int32_t>(i)) != intros.end())
                    row.role = Role::Teaching;
                else if (level.hard)
                    row.role = Role::Hard;
                curve.push_back(row);
                const float share = 100.0f * median.medianSeconds / TimeController::kAttemptLength;
                // Without people (--people 0) the bot's columns stay empty.
                char slowTime[32] = "-", lost[16] = "-", used[16] = "-", slowLost[16] = "-";
                if (people > 0) {
                    if (slow.won > 0)
                        std::snprintf(slowTime, sizeof slowTime, "%.1f",
                                      static_cast<double>(slow.medianSeconds));
                    std::snprintf(lost, sizeof lost, "%d/%d", median.played - median.won, median.played);
                    std::snprintf(used, sizeof used, "%.0f %%", static_cast<double>(share));
                    std::snprintf(slowLost, sizeof slowLost, "%d/%d", slow.played - slow.won, slow.played);
                } else {
                    std::snprintf(time, sizeof time, "-");
                }
                std::printf(
                    "| %zu | %d | %zu | %zu | %zu | %zu | %zu | %zu | %zu | %d | %zu | %s | %zu | %s | %zu | "
                    "%zu | %s "
                    "| %s | %s | %s | %s | %s | %s |\n",
                    i + 1, level.act, f.stages, f.sockets, f.plugs, f.shapes, f.decoys, f.movingSockets,
                    f.shelfSlots, level.holding.places, f.lockedSockets, covers, f.buried, moves,
                    search.firstMoves, search.losingFirstMoves, search.hammerStall ? "stalls" : "ok", time,
                    lost, used, slowTime, slowLost, RoleName(row.role));
                // Every shipped level must be won by each person at the median pace.
                if (median.won < median.played) ++bad;
            }
            if (people > 0) {
                if (markdown) std::printf("\n```");
                PrintCurve(curve, people);
                if (markdown) std::printf("```\n");
            }
        }
        return bad == 0 ? 0 : 1;
    } catch (const Socketfall::ConfigError& e) {
        std::fprintf(stderr, "level_check: %s\n", e.what());
        return 1;
    }
}
