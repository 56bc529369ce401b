/*
 * Converts between time points, calendar dates and their text forms, with the date arithmetic
 * going through a count of days since 1970-01-01. Writing floors ticks to seconds and seconds to
 * days before splitting them into fields. Reading moves a position through the text with
 * ReadDigits and Expect, checks the field ranges and then calls FromUtc, which checks nothing
 * itself. Now and SetNowForTesting share the fixed time under nowMutex, so one thread may set it
 * while another reads. Only LocalDate depends on the system's time zone.
 */
#include "platform/DateTime.h"

#include <algorithm>

#include <fmt/format.h>

#include <cctype>
#include <ctime>
#include <mutex>

namespace solitaire {

namespace {
std::mutex nowMutex;
std::optional<TimePoint> fixedNow;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (era arithmetic, 400-year cycles).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day is the last day of its year and cannot shift a
    // month before it. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

DateTime::Date CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    // The corrections take the leap days out so that dividing by 365 lands on the right year. On
    // the last day of an era, doe 146096, they give (146096 - 100 + 4 - 1) / 365 = 399; without
    // the final term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    return {int(y + (m <= 2)), int(m), int(d)};
}

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsPerDay = 86400;

// Rounds down where C++ division rounds toward zero: tick -1 falls in second -1, not 0, which
// leaves a fraction of 9999999 rather than a negative one.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly `count` digits at `pos`.
bool ReadDigits(const std::string& s, size_t& pos, int count, int& out) {
    if (pos + size_t(count) > s.size()) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        char c = s[pos + size_t(i)];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    // Position and result stay untouched unless the full count was read.
    pos += size_t(count);
    out = v;
    return true;
}

bool Expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

bool ValidDate(int y, int m, int d) { return m >= 1 && m <= 12 && d >= 1 && d <= DateTime::DaysInMonth(y, m); }
}

namespace DateTime {

TimePoint Now() {
    {
        std::lock_guard lock(nowMutex);
        if (fixedNow) return *fixedNow;
    }
    return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

void SetNowForTesting(std::optional<TimePoint> now) {
    std::lock_guard lock(nowMutex);
    fixedNow = now;
}

TimePoint FromUtc(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    int64_t secs = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    return TimePoint(Ticks(secs * kTicksPerSecond));
}

TimePoint NotAfterNow(TimePoint stored) { return std::min(stored, Now()); }

std::string ToRoundTrip(TimePoint t) {
    int64_t ticks = t.time_since_epoch().count();
    int64_t secs = FloorDiv(ticks, kTicksPerSecond);
    int64_t frac = ticks - secs * kTicksPerSecond;
    int64_t days = FloorDiv(secs, kSecondsPerDay);
    int64_t sod = secs - days * kSecondsPerDay;
    Date d = CivilFromDays(days);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", d.year, d.month, d.day, sod / 3600,
                       (sod / 60) % 60, sod % 60, frac);
}

std::optional<TimePoint> FromRoundTrip(const std::string& s) {
    size_t p = 0;
    int y, mo, d, h, mi, se;
    if (!ReadDigits(s, p, 4, y) || !Expect(s, p, '-') || !ReadDigits(s, p, 2, mo) || !Expect(s, p, '-') ||
        !ReadDigits(s, p, 2, d) || !Expect(s, p, 'T') || !ReadDigits(s, p, 2, h) || !Expect(s, p, ':') ||
        !ReadDigits(s, p, 2, mi) || !Expect(s, p, ':') || !ReadDigits(s, p, 2, se))
        return std::nullopt;
    if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    int64_t frac = 0;
    if (p < s.size() && s[p] == '.') {
        ++p;
        int digits = 0;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
            // Digits past the seventh are read but dropped, not rounded, and the loop below scales
            // up a shorter fraction: ".5" gives 5, then 5000000 ticks.
            if (digits < 7) frac = frac * 10 + (s[p] - '0');
            ++digits;
            ++p;
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 7; ++i) frac *= 10;
    }
    int64_t offsetSeconds = 0;
    if (p < s.size() && s[p] == 'Z') {
        ++p;
    } else if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        int sign = s[p] == '-' ? -1 : 1;
        ++p;
        int oh, om;
        if (!ReadDigits(s, p, 2, oh) || !Expect(s, p, ':') || !ReadDigits(s, p, 2, om) || oh > 14 || om > 59)
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    }
    // A text without a zone is taken as UTC, as it is written.
    if (p != s.size()) return std::nullopt;
    // A zone's clock is ahead of UTC by its offset, so the offset is subtracted: 03:00 at +01:00
    // is 02:00 UTC.
    TimePoint t = FromUtc(y, mo, d, h, mi, se) + Ticks(frac) - Ticks(offsetSeconds * kTicksPerSecond);
    return t;
}

std::string ToDatabase(TimePoint t) {
    std::string rt = ToRoundTrip(t);
    // Cuts the date and the time out of the round-trip text by position, which counts on a
    // four-character year; the fraction is dropped.
    return rt.substr(0, 10) + " " + rt.substr(11, 8);
}

std::optional<TimePoint> FromDatabase(const std::string& s) {
    size_t p = 0;
    int y, mo, d, h, mi, se;
    if (!ReadDigits(s, p, 4, y) || !Expect(s, p, '-') || !ReadDigits(s, p, 2, mo) || !Expect(s, p, '-') ||
        !ReadDigits(s, p, 2, d) || !Expect(s, p, ' ') || !ReadDigits(s, p, 2, h) || !Expect(s, p, ':') ||
        !ReadDigits(s, p, 2, mi) || !Expect(s, p, ':') || !ReadDigits(s, p, 2, se) || p != s.size())
        return std::nullopt;
    if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return FromUtc(y, mo, d, h, mi, se);
}

Date UtcDate(TimePoint t) {
    int64_t secs = FloorDiv(t.time_since_epoch().count(), kTicksPerSecond);
    return CivilFromDays(FloorDiv(secs, kSecondsPerDay));
}

Date LocalDate(TimePoint t) {
    std::time_t secs = std::time_t(FloorDiv(t.time_since_epoch().count(), kTicksPerSecond));
    std::tm local{};
    localtime_r(&secs, &local);
    // The C library counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Date AddDays(Date d, int days) { return CivilFromDays(DaysFromCivil(d.year, unsigned(d.month), unsigned(d.day)) + days); }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int DayOfWeek(Date d) {
    int64_t days = DaysFromCivil(d.year, unsigned(d.month), unsigned(d.day));
    // The remainder is at least -6, so adding 11 (4 for Thursday plus 7) keeps it positive: day -1
    // gives 10 % 7 = 3, a Wednesday.
    return int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
}

std::optional<Date> ParseIsoDate(const std::string& s) {
    size_t p = 0;
    int y, m, d;
    if (!ReadDigits(s, p, 4, y) || !Expect(s, p, '-') || !ReadDigits(s, p, 2, m) || !Expect(s, p, '-') ||
        !ReadDigits(s, p, 2, d) || p != s.size() || !ValidDate(y, m, d))
        return std::nullopt;
    return Date{y, m, d};
}

std::string ToIsoDate(Date d) { return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day); }

}

}  // namespace solitaire
