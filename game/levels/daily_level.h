#pragma once
// The daily puzzle: one extra level a day, made from the date by the rules of
// data/levels/README.md (a staircase of stages, holes in rows, a shelf with
// places, on the weekend a holding tray) and proven by the solver before it is
// offered. Every choice comes from a small generator of our own seeded with
// the date's hash and is made in integers, so a date gives the same level on
// every device, desktop and web alike.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/levels/level_data.h"
#include "game/util/calendar_date.h"

namespace Socketfall::Daily {

/// The catalogue's name of a daily level: "daily:" and the date, "daily:2027-01-03".
inline constexpr std::string_view kFilePrefix = "daily:";
std::string FileOf(const CalendarDate& date);
/// "Daily 3 Jan": the level pill and the win panel show it.
std::string NameOf(const CalendarDate& date);

/// The integer generator the daily levels are drawn with (SplitMix64). Unlike
/// std:: distributions its numbers are the same with every standard library.
class Generator {
public:
    explicit Generator(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    /// Uniform in [0, n); n > 0.
    uint32_t Below(uint32_t n);
    /// Uniform in [lo, hi].
    int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1))); }

private:
    uint64_t state_;
};

/// How big and how crowded a day's level is; the weekend's are harder.
struct DayPlan {
    int minStages = 3, maxStages = 4;
    int minSockets = 3, maxSockets = 4;
    /// Places on the shelf and on the holding tray (0: none).
    int slots = 5;
    int holding = 0;
    /// Later plugs pulled forward onto the shelf.
    int decoys = 2;
    /// Stages that move, at most.
    int maxMotions = 1;
};
DayPlan PlanOf(const CalendarDate& date);

/// Total sockets (and plugs) a daily level keeps to.
inline constexpr int kMinPlugs = 12;
inline constexpr int kMaxPlugs = 24;
/// Plug orders tried on a day's stages before the plain stage order is taken.
inline constexpr int kCandidates = 48;

/// What the generator made of a date.
struct Made {
    LevelData level;
    /// Candidates the solver looked at, the accepted one last.
    int candidates = 0;
};

/// The level of `date`: the first candidate the solver proves winnable, with
/// the hammer safe wherever a winning line passes. Throws std::logic_error if
/// none is (the plain stage order always is, so this means a broken solver).
Made Make(const CalendarDate& date);

/// True when the search proves `level` winnable and hammer-safe (what the generator accepts).
bool Proven(const LevelData& level);

}  // namespace Socketfall::Daily
