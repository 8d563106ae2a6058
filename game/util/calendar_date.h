#pragma once
// A day of the calendar as the player's device names it ("2027-01-03"), and
// the integer arithmetic the daily puzzle needs: parsing, the weekday, the
// next day and a hash that is the same on every platform.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Socketfall {

/// A proleptic Gregorian date; year 1 to 9999.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;

    bool operator==(const CalendarDate&) const = default;

    /// "YYYY-MM-DD" of a real day (2027-02-29 is refused), or nullopt.
    static std::optional<CalendarDate> Parse(std::string_view text);
    /// The device's local date now.
    static CalendarDate Today();
    /// The date `days` after this one (negative: before).
    CalendarDate Plus(int64_t days) const;
    /// Days since 1970-01-01 (negative before it).
    int64_t DayNumber() const;
    static CalendarDate FromDayNumber(int64_t days);
    /// 0 = Monday ... 6 = Sunday.
    int Weekday() const;

    /// "2027-01-03".
    std::string Iso() const;
    /// "20270103", the form save keys carry.
    std::string Compact() const;
    /// "3 Jan", the form the HUD shows.
    std::string Short() const;
    /// FNV-1a (32 bits) of Iso(): the same number on every platform and standard library.
    uint32_t Hash() const;
};

/// Days in `month` of `year`.
int DaysInMonth(int year, int month);

}  // namespace Socketfall
