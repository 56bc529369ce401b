#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace solitaire {

// Wall-clock time and its text forms. Time points are UTC with 100 ns resolution, the
// resolution of the round-trip text form.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

namespace DateTime {
// Now, or the time a test has fixed.
TimePoint Now();
void SetNowForTesting(std::optional<TimePoint> now);
// A stored "last time" that lies in the future (the clock was set back since) counts as now:
// a wait measured from it must not last until the clock catches up.
TimePoint NotAfterNow(TimePoint stored);

// The settings-store and JSON form: "2026-12-23T02:08:21.1234567Z". Reading accepts any
// zone offset ("+01:00") and returns UTC; std::nullopt for a malformed text.
std::string ToRoundTrip(TimePoint t);
std::optional<TimePoint> FromRoundTrip(const std::string& text);

// The database form "yyyy-MM-dd HH:mm:ss", UTC.
std::string ToDatabase(TimePoint t);
std::optional<TimePoint> FromDatabase(const std::string& text);

// A calendar date in the local time zone (daily challenges and streaks count local days).
struct Date {
    int year = 1970, month = 1, day = 1;
    auto operator<=>(const Date&) const = default;
};
Date LocalDate(TimePoint t);
Date UtcDate(TimePoint t);
Date AddDays(Date d, int days);
int DaysInMonth(int year, int month);
int DayOfWeek(Date d);                       // 0 = Sunday
std::optional<Date> ParseIsoDate(const std::string& text);   // "YYYY-MM-DD"
std::string ToIsoDate(Date d);
TimePoint FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
}

}  // namespace solitaire
