// The program's own decimal reading against the standard library's std::from_chars,
// to the bit: the hard cases of decimal to binary, the ends of the range, and
// numbers exactly halfway between two doubles and a hair either side of them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "number.hpp"

namespace tarvix {
namespace {

// What the program read before it had its own conversion: from_chars, and for a
// number beyond a double's range infinity or zero, by the side it lies on.
double standardReading(const std::string& text) {
    const bool negative = text[0] == '-';
    const char* first = text.data() + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), v);
    EXPECT_EQ(ptr, text.data() + text.size()) << text;
    if (ec == std::errc::result_out_of_range) v = text.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    return negative ? -v : v;
}

void expectSameBits(const std::string& text) {
    const double mine = leadingNumber(text), standard = standardReading(text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(mine), std::bit_cast<std::uint64_t>(standard))
        << '"' << text.substr(0, 80) << (text.size() > 80 ? "…" : "") << "\" gives " << mine << ", from_chars "
        << standard;
}

TEST(DecimalReading, AgreesWithFromCharsOnTheHardCases) {
    const std::string zeros400(400, '0');
    const std::vector<std::string> cases = {
        "0",
        "-0",
        "0.0",
        "0e999999999999999999999",
        "1",
        "0.1",
        "0.2",
        "0.3",
        "3.14159265358979323846",
        "1e23",
        "8.98846567431158e307",
        "9007199254740992",
        "9007199254740993",
        "9007199254740995",
        "9007199254740993.0000000000000000000000000001",
        "9007199254740992.9999999999999999999999999999",
        "123456789012345678901234567890",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        // Around the smallest normal double, and the number that once hung other readers.
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "2.2250738585072014e-308",
        // Subnormal, the smallest double, and below it.
        "1e-310",
        "4.9406564584124654e-324",
        "4.9e-324",
        "3e-324",
        "2.4703282292062328e-324",
        "2.4703282292062327e-324",
        "2e-324",
        "1e-400",
        "-1e-400",
        "1e-99999999999999",
        // The largest double and beyond it.
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e309",
        "-1e309",
        "1e99999999999999999999",
        // Digits far beyond those that count, on either side of the point.
        "1" + std::string(1000, '0') + "e-1000",
        "0." + zeros400 + "1e400",
        "0." + zeros400 + "1e+100",
        std::string(500, '9') + "e-500",
        "1." + std::string(900, '0') + "1"};
    for (const std::string& text : cases) expectSameBits(text);
}

TEST(DecimalReading, AgreesWithFromCharsOnRandomNumbers) {
    std::mt19937_64 random(20261219);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 40);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        text += 'e' + std::to_string(static_cast<int>(random() % 680) - 350);
        expectSameBits(text);
    }
}

// A halfway point between neighbouring doubles goes to the even one; the least
// bit above or below it decides. x87's long double holds the point exactly and
// printf writes it with all its digits.
TEST(DecimalReading, RoundsHalfwayPointsToEven) {
    if constexpr (std::numeric_limits<long double>::digits < 54) {
        GTEST_SKIP() << "long double cannot hold a point halfway between two doubles";
    } else {
        std::mt19937_64 random(1219);
        std::vector<char> buffer(1200);
        for (int i = 0; i < 3000; ++i) {
            // Any positive finite double but the largest, subnormal ones as well.
            const std::uint64_t bits = random() % std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
            const double low = std::bit_cast<double>(bits), high = std::bit_cast<double>(bits + 1);
            const long double halfway = (static_cast<long double>(low) + high) / 2;
            std::snprintf(buffer.data(), buffer.size(), "%.1100Le", halfway);
            std::string exact = buffer.data();
            const auto e = exact.find('e');
            std::string mantissa = exact.substr(0, e);
            while (mantissa.back() == '0') mantissa.pop_back();
            const std::string exponent = exact.substr(e);
            std::string below = mantissa;
            below.back() = static_cast<char>(below.back() - 1);
            expectSameBits(mantissa + exponent);
            expectSameBits(mantissa + "000000001" + exponent);
            expectSameBits(below + "999999999" + exponent);
            EXPECT_EQ(leadingNumber(mantissa + exponent), (bits % 2 == 0) ? low : high) << mantissa + exponent;
        }
    }
}

}  // namespace
}  // namespace tarvix
