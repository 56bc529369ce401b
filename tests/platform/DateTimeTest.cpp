/*
 * Checks how instants and dates turn into text and back, and how dates are added up. Each text
 * form is written from a known value and read again, and text that breaks the form must give an
 * empty optional. The last test replaces the process-wide clock and has to put it back.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace solitaire {

using namespace DateTime;

TEST(DateTime, RoundTripTextForm) {
    // The fraction has seven digits, so a tick is 100 ns and 1234567 ticks print as .1234567.
    TimePoint t = FromUtc(2026, 12, 23, 2, 8, 21) + Ticks(1234567);
    EXPECT_EQ(ToRoundTrip(t), "2026-12-23T02:08:21.1234567Z");
    EXPECT_EQ(FromRoundTrip("2026-12-23T02:08:21.1234567Z"), t);
    // 03:08:21 at +01:00 is 02:08:21 UTC: the offset is subtracted.
    EXPECT_EQ(FromRoundTrip("2026-12-23T03:08:21.1234567+01:00"), t);
    EXPECT_EQ(ToRoundTrip(FromUtc(1969, 12, 31, 23, 59, 59)), "1969-12-31T23:59:59.0000000Z");
}

TEST(DateTime, MalformedTextsAreRejected) {
    // Bad by turns: empty, no time, month 13, 30 February, a point without digits, trailing text,
    // a year that is no number.
    for (const char* bad : {"", "2026-12-23", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z",
                            "2026-12-23T02:08:21.Z", "2026-12-23T02:08:21Zjunk", "abcd-12-23T02:08:21Z"})
        EXPECT_FALSE(FromRoundTrip(bad).has_value()) << bad;
    EXPECT_FALSE(FromDatabase("2026-12-23T02:08:21").has_value());
}

TEST(DateTime, DatabaseForm) {
    TimePoint t = FromUtc(2024, 2, 29, 23, 0, 5);
    EXPECT_EQ(ToDatabase(t), "2024-02-29 23:00:05");
    EXPECT_EQ(FromDatabase("2024-02-29 23:00:05"), t);
}

TEST(DateTime, CalendarArithmetic) {
    EXPECT_EQ(AddDays(Date{2024, 2, 28}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(AddDays(Date{2023, 12, 31}, 1), (Date{2024, 1, 1}));
    EXPECT_EQ(AddDays(Date{2024, 3, 1}, -1), (Date{2024, 2, 29}));
    // 1900 divides by 100 but not by 400, so it has no leap day; 2000 has one.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    // Weekdays count from Sunday as 0.
    EXPECT_EQ(DayOfWeek(Date{2026, 12, 23}), 3);  // a Wednesday
    EXPECT_EQ(DayOfWeek(Date{1970, 1, 1}), 4);
    EXPECT_EQ(ParseIsoDate("2026-12-23"), (Date{2026, 12, 23}));
    EXPECT_FALSE(ParseIsoDate("2026-12-32").has_value());
    EXPECT_EQ(ToIsoDate(Date{2026, 1, 5}), "2026-01-05");
}

TEST(DateTime, NowCanBeFixed) {
    TimePoint t = FromUtc(2026, 6, 1);
    SetNowForTesting(t);
    EXPECT_EQ(Now(), t);
    // Without this the fixed time would leak into later tests of the same process.
    SetNowForTesting(std::nullopt);
    EXPECT_NE(Now(), t);
}

}  // namespace solitaire
