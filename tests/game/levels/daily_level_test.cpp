// The daily puzzle's level: made from the date alone, the same on every
// device (pinned fingerprints for a table of dates, leap days and year ends
// among them), within the sizes its weekday asks for, and proven.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/levels/daily_level.h"
#include "game/util/calendar_date.h"

namespace {

using Socketfall::CalendarDate;
namespace Daily = Socketfall::Daily;

CalendarDate Day(const char* iso) {
    const auto date = CalendarDate::Parse(iso);
    if (!date) throw std::invalid_argument(iso);
    return *date;
}

// Everything the player meets, as text: per stage its shapes (digits) and its
// motion (s: slide, w: swing), then the plugs' order, the places and the holding tray.
std::string Fingerprint(const Socketfall::LevelData& level) {
    std::string out;
    for (const auto& stage : level.stages) {
        for (const auto& socket : stage.sockets)
            out += static_cast<char>('0' + static_cast<int>(socket.shape));
        if (stage.motion.kind == Socketfall::MotionData::Kind::SineMoveAnimation) out += 's';
        if (stage.motion.kind == Socketfall::MotionData::Kind::RotateAnimation) out += 'w';
        out += '|';
    }
    for (const auto& plug : level.plugs) out += static_cast<char>('0' + static_cast<int>(plug.shape));
    out += " slots=" + std::to_string(level.tray.slots) + " holding=" + std::to_string(level.holding.places);
    return out;
}

TEST(CalendarDate, ParsesRealDaysOnlyAndCountsAcrossMonthsYearsAndLeapDays) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"2027-01-03", true},  {"2028-02-29", true},  {"2000-02-29", true},   {"2027-02-29", false},
        {"2100-02-29", false}, {"2027-04-31", false}, {"2027-13-01", false},  {"2027-00-10", false},
        {"2027-01-00", false}, {"2027-1-03", false},  {"2027/01/03", false},  {"27-01-03", false},
        {"", false},           {"0000-01-01", false}, {"2027-01-03x", false}, {"abcd-ef-gh", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CalendarDate::Parse(c.text).has_value(), c.valid) << c.text;

    struct Step {
        const char* from;
        int days;
        const char* to;
    };
    const Step steps[] = {{"2026-12-31", 1, "2027-01-01"},   {"2028-02-28", 1, "2028-02-29"},
                          {"2028-02-29", 1, "2028-03-01"},   {"2027-02-28", 1, "2027-03-01"},
                          {"2100-02-28", 1, "2100-03-01"},   {"2027-01-03", 365, "2028-01-03"},
                          {"2028-01-03", 366, "2029-01-03"}, {"1970-01-01", -1, "1969-12-31"}};
    for (const Step& s : steps) EXPECT_EQ(Day(s.from).Plus(s.days).Iso(), s.to) << s.from << " + " << s.days;
    EXPECT_EQ(Day("1970-01-01").DayNumber(), 0);
    // 2027-01-03 is a Sunday, 2028-02-29 a Tuesday, 2000-01-01 a Saturday.
    EXPECT_EQ(Day("2027-01-03").Weekday(), 6);
    EXPECT_EQ(Day("2028-02-29").Weekday(), 1);
    EXPECT_EQ(Day("2000-01-01").Weekday(), 5);
    EXPECT_EQ(Day("2027-01-03").Compact(), "20270103");
    EXPECT_EQ(Day("2027-12-31").Short(), "31 Dec");
    // FNV-1a of the text: fixed by its definition, not by the platform.
    EXPECT_EQ(Day("2027-01-03").Hash(), 0x5757620eu);
}

TEST(DailyGenerator, DrawsTheSameNumbersOnEveryPlatform) {
    // SplitMix64's first outputs for seed 0, as its reference implementation gives them.
    Daily::Generator rng(0);
    EXPECT_EQ(rng.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.Next(), 0x6E789E6AA1B965F4ull);
    Daily::Generator small(42);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t v = small.Below(7);
        ASSERT_LT(v, 7u);
    }
}

TEST(DailyLevel, TheSameDateGivesTheSameLevelOnEveryRunAndEveryDevice) {
    struct Case {
        const char* date;
        const char* fingerprint;
    };
    // Pinned: a change here changes what players of that day meet. A standard
    // library or platform that drew other numbers would fail this table.
    const Case cases[] = {
        {"2027-01-03",
         "431|5722|0533s|5607s|2061|7110w|43152267533500270671110 slots=4 holding=2"},  // a Sunday: the
                                                                                        // weekend's size
        {"2027-01-04", "5252|405s|376|635|2525740365563 slots=5 holding=0"},            // a Monday
        {"2026-12-31", "3766|76s|64|65|005|5736657646060 slots=5 holding=0"},           // the year's end
        {"2027-01-01",
         "4263|5016|002s|0677s|7560|6426035106200776750 slots=4 holding=0"},  // and the next one's start
        {"2028-02-29", "5062|2343|1572s|203654325712 slots=5 holding=0"},     // a leap day
        {"2024-02-29", "437|56|657|6304|366w|367545763643066 slots=5 holding=0"},
        {"2100-03-01", "171s|2556|737|0670|17165527300677 slots=5 holding=0"},  // after a century's February
                                                                                // without a leap day
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const auto first = Daily::Make(Day(c.date));
        const auto again = Daily::Make(Day(c.date));
        EXPECT_EQ(Fingerprint(first.level), c.fingerprint);
        EXPECT_EQ(Fingerprint(again.level), Fingerprint(first.level));
        EXPECT_EQ(first.level.name, "Daily " + Day(c.date).Short());
        EXPECT_EQ(first.level.file, std::string("daily:") + c.date);
        seen.insert(Fingerprint(first.level));
    }
    EXPECT_EQ(seen.size(), std::size(cases)) << "each day its own level";
}

TEST(DailyLevel, TheGateRefusesALevelNoOrderOfMovesWins) {
    // Two stages, the front one's Cube behind a Circle on a shelf of one place: the shelf stalls.
    Socketfall::LevelData level;
    level.stages.resize(2);
    level.stages[0].sockets = {{ShapeType::Cube, {0.0f, 0.0f}}};
    level.stages[1].depth = 0.6f;
    level.stages[1].sockets = {{ShapeType::Circle, {0.0f, 0.0f}}};
    level.plugs = {{ShapeType::Circle, {}, 1250.0f}, {ShapeType::Cube, {}, 1250.0f}};
    level.tray.slots = 1;
    EXPECT_FALSE(Daily::Proven(level));
    std::swap(level.plugs[0], level.plugs[1]);
    EXPECT_TRUE(Daily::Proven(level));
}

TEST(DailyLevel, EightWeeksOfLevelsKeepToTheirWeekdaysSizesTheWeekendsWithAHoldingTray) {
    // (level_check_daily_year proves a whole year with every check of a level file.)
    CalendarDate date = Day("2027-12-20");
    for (int d = 0; d < 56; ++d, date = date.Plus(1)) {
        SCOPED_TRACE(date.Iso());
        const auto made = Daily::Make(date);
        const auto& level = made.level;
        const auto plan = Daily::PlanOf(date);
        size_t sockets = 0;
        for (const auto& stage : level.stages) sockets += stage.sockets.size();
        EXPECT_GE(static_cast<int>(level.stages.size()), plan.minStages);
        EXPECT_LE(static_cast<int>(level.stages.size()), plan.maxStages);
        EXPECT_GE(sockets, static_cast<size_t>(Daily::kMinPlugs));
        EXPECT_LE(sockets, static_cast<size_t>(Daily::kMaxPlugs));
        EXPECT_EQ(level.plugs.size(), sockets);
        EXPECT_EQ(level.tray.slots, plan.slots);
        EXPECT_EQ(level.holding.places > 0, date.Weekday() >= 5) << "a holding tray on the weekend only";
        EXPECT_LE(made.candidates, Daily::kCandidates + 1);
    }
}

}  // namespace
