// Calendar arithmetic of the local date-time and the status's date form.
#include <gtest/gtest.h>

#include <vector>

#include "datetime.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix {
namespace {

// Ties the count to fixed points: zero at the first moment, 86400 + 1 for one day and one second,
// and 719162 days up to 1970. The LL is needed because that product, about 62 billion, does not
// fit a 32-bit int.
TEST(LocalDateTime, SerialSecondsCountFromTheFirstDayOfYearOne) {
    EXPECT_EQ(toSerialSeconds({1, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(toSerialSeconds({1, 1, 2, 0, 0, 1}), 86401);
    EXPECT_EQ(toSerialSeconds({1970, 1, 1, 0, 0, 0}), 719162LL * 86400);
}

// A round trip alone would miss an error that both directions share; the fixed values of the test
// above cover that. The moments lie at year ends and around the end of February.
TEST(LocalDateTime, SerialSecondsGoBothWays) {
    const std::vector<LocalDateTime> moments = {
        {1, 1, 1, 0, 0, 0},
        {1900, 2, 28, 23, 59, 59},
        {2000, 2, 29, 12, 0, 0},
        {2026, 12, 18, 7, 30, 0},
        {2026, 12, 31, 23, 59, 59},
        {2100, 3, 1, 0, 0, 1},
        {9999, 12, 31, 23, 59, 59},
    };
    for (const LocalDateTime& t : moments)
        EXPECT_EQ(fromSerialSeconds(toSerialSeconds(t)), t) << t.year << "-" << t.month << "-" << t.day;
}

// Only the date moves and the time of day stays. The rows cover ends of months and years and the
// leap-year rule: 2028 and 2000 have a 29 February, 2027 and 2100 do not. A negative count goes
// back.
TEST(LocalDateTime, AddsCalendarDays) {
    struct Case {
        LocalDateTime from;
        int days;
        LocalDateTime to;
    };
    const std::vector<Case> cases = {
        {{2026, 12, 18, 7, 30, 0}, 1, {2026, 12, 19, 7, 30, 0}},
        {{2026, 12, 31, 23, 0, 0}, 1, {2027, 1, 1, 23, 0, 0}},
        {{2026, 1, 31, 0, 0, 0}, 1, {2026, 2, 1, 0, 0, 0}},
        {{2028, 2, 28, 11, 0, 0}, 1, {2028, 2, 29, 11, 0, 0}},
        {{2027, 2, 28, 11, 0, 0}, 1, {2027, 3, 1, 11, 0, 0}},
        {{2100, 2, 28, 0, 0, 0}, 1, {2100, 3, 1, 0, 0, 0}},
        {{2000, 2, 28, 0, 0, 0}, 1, {2000, 2, 29, 0, 0, 0}},
        {{2026, 4, 30, 5, 6, 7}, 1, {2026, 5, 1, 5, 6, 7}},
        {{2026, 3, 1, 0, 0, 0}, -1, {2026, 2, 28, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(addDays(c.from, c.days), c.to) << c.from.month << "/" << c.from.day;
}

// The result is the second moment minus the first, so it is negative when the second is earlier.
// From 28 February to 1 March 2028 is two days, because the 29th lies between.
TEST(LocalDateTime, DifferencesAreWholeSecondsAcrossDays) {
    EXPECT_EQ(secondsBetween({2026, 12, 18, 7, 30, 0}, {2026, 12, 18, 7, 30, 1}), 1);
    EXPECT_EQ(secondsBetween({2026, 12, 18, 7, 30, 1}, {2026, 12, 18, 7, 30, 0}), -1);
    EXPECT_EQ(secondsBetween({2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}), 1);
    EXPECT_EQ(secondsBetween({2028, 2, 28, 0, 0, 0}, {2028, 3, 1, 0, 0, 0}), 2 * 86400);
}

// All three parts of the time are replaced, the seconds too: nothing of 07:30:15 is left. The date
// stays even when the new time is earlier than the old one.
TEST(LocalDateTime, TakesATimeOfDayOnTheSameDate) {
    EXPECT_EQ(atTimeOfDay({2026, 12, 18, 7, 30, 15}, 9, 5, 3), (LocalDateTime{2026, 12, 18, 9, 5, 3}));
    EXPECT_EQ(atTimeOfDay({2026, 12, 18, 7, 30, 15}, 0, 0, 0), (LocalDateTime{2026, 12, 18, 0, 0, 0}));
    EXPECT_EQ(atTimeOfDay({2026, 12, 18, 7, 30, 15}, 23, 59, 59), (LocalDateTime{2026, 12, 18, 23, 59, 59}));
}

using GeneralDate = test::TarvixTest;

// The time is left out only when hours, minutes and seconds are all zero; one second or one minute
// past midnight brings it back in full. Day, month and hour are padded to two digits.
TEST_F(GeneralDate, IsTheShortDateABlankAndTheLongTimeOrTheDateAloneAtMidnight) {
    struct Case {
        LocalDateTime t;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{2026, 12, 18, 7, 30, 0}, "18.12.2026 07:30:00"},
        {{2026, 12, 19, 0, 0, 0}, "19.12.2026"},
        {{2027, 1, 1, 0, 0, 1}, "01.01.2027 00:00:01"},
        {{2027, 1, 1, 0, 1, 0}, "01.01.2027 00:01:00"},
        {{2027, 1, 1, 12, 0, 0}, "01.01.2027 12:00:00"},
        {{2027, 1, 1, 23, 59, 59}, "01.01.2027 23:59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(app.generalDate(c.t), c.text);
}

}  // namespace
}  // namespace tarvix
