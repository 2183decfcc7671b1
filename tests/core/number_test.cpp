// Reading the number of a text, rounding it, and the countdown's clock text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "number.hpp"

namespace tarvix {
namespace {

// Text that yields no number reads as 0 rather than as an error, so a caller cannot tell "abc"
// from "0".
TEST(LeadingNumber, ReadsTheLeadingNumericPartOfAText) {
    struct Case {
        std::string text;
        double value;
    };
    // Some rows worked out: "1 e 2" loses its blanks and is 1e2 = 100; "1e+" has no exponent
    // digits, so the exponent is dropped and 1 remains; "1.2.3" ends at the second point. A
    // carriage return is no blank here, so "1\r2" stops at 1. &HFFFF fits 16 bits and is signed,
    // 65535 - 65536 = -1, while &H10000 needs more bits and stays 65536; &HFFFFFFFF fills 32 bits
    // and is -1 again.
    const std::vector<Case> cases = {
        // Plain digits, leading zeros ignored.
        {"", 0},
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"23", 23},
        {"999", 999},
        // Blanks, tabs and line feeds are skipped wherever they stand.
        {"1 2", 12},
        {" 7", 7},
        {"7 ", 7},
        {"\t1\n2", 12},
        {"1 000", 1000},
        {"- 5", -5},
        {"1 . 5", 1.5},
        {"1 e 2", 100},
        {"   ", 0},
        {"1\r2", 1},
        // Sign.
        {"-5", -5},
        {"+5", 5},
        {"-", 0},
        {"+-5", 0},
        {"--5", 0},
        // One decimal point, always ".".
        {"2.5", 2.5},
        {"3.5", 3.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"1.2.3", 1.2},
        {"1,5", 1},
        // Exponent.
        {"1e2", 100},
        {"1E2", 100},
        {"1e+2", 100},
        {"1e-2", 0.01},
        {"1e", 1},
        {"1e+", 1},
        {"1ex", 1},
        {"2.5E1", 25},
        {"E5", 0},
        // Hexadecimal and octal, as 16-bit numbers while they fit.
        {"&H10", 16},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H1G", 1},
        {"&H", 0},
        {"&O17", 15},
        {"&o777", 511},
        {"&O177777", -1},
        {"&O8", 0},
        {"&", 0},
        {"&X1", 0},
        // Reading stops at the first character that cannot go on.
        {"abc", 0},
        {"1a", 1},
        {"12abc3", 12},
        {"a1", 0},
        {"7-", 7},
    };
    // The comparison allows a few units in the last place, as values such as 0.01 have no exact
    // binary form. The quotes make blanks in a failing text visible.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumber, DoesNotFollowTheLocalesDecimalComma) {
    // A German locale writes "2,5"; the program's point stays ".".
    EXPECT_DOUBLE_EQ(leadingNumber("2,5"), 2);
    EXPECT_DOUBLE_EQ(leadingNumber("2.5"), 2.5);
}

// An exact half goes to the even side, so 1.5 and 2.5 both give 2, where std::round would give 3
// for the latter. Off the half by any amount, the nearer number wins: 2.5000001 gives 3.
TEST(RoundHalfEven, BringsHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int rounded;
    };
    const std::vector<Case> cases = {
        {0, 0},
        {0.4, 0},
        {0.5, 0},
        {0.6, 1},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {22.5, 22},
        {23.5, 24},
        {2.4999999, 2},
        {2.5000001, 3},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {1800, 1800},
        {30.5, 30},
        {86399, 86399},
    };
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}

// Converting a double beyond the range of int is undefined in C++, so the value has to be limited
// before the conversion. NaN lies on neither side of the range and is settled as 0.
TEST(RoundHalfEven, SaturatesInsteadOfOverflowing) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(roundHalfEven(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(roundHalfEven(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(roundHalfEven(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
}

// Two is the least width, not a limit: 123 keeps its three digits. The minus sign takes up one of
// the two places, so -1 gets no zero.
TEST(TwoDigits, PadsOnlyTheSingleDigitsAsPercent02dDoes) {
    struct Case {
        int v;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "00"},
        {7, "07"},
        {9, "09"},
        {10, "10"},
        {59, "59"},
        {123, "123"},
        {-1, "-1"},
        {-10, "-10"},
    };
    for (const Case& c : cases) EXPECT_EQ(twoDigits(c.v), c.text) << c.v;
}

// Whole days drop out: 86400 shows as 00:00:00, and 90061 = 86400 + 3600 + 60 + 1 shows as
// 01:01:01. Within the day, 3723 = 3600 + 2 * 60 + 3 gives 01:02:03.
TEST(ClockText, ShowsSecondsAsHoursMinutesAndSecondsOfTheDay) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "00:00:00"},
        {1, "00:00:01"},
        {59, "00:00:59"},
        {60, "00:01:00"},
        {599, "00:09:59"},
        {3600, "01:00:00"},
        {3723, "01:02:03"},
        {86398, "23:59:58"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},
        {90061, "01:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tarvix
