#include "number.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "decimal.hpp"

namespace tarvix {
namespace {

bool skipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters of the text that the reader sees, without the skipped ones.
class Cursor {
public:
    explicit Cursor(std::string_view t) : t_(t) { skip(); }
    bool done() const { return i_ >= t_.size(); }
    char peek() const { return done() ? '\0' : t_[i_]; }
    void next() {
        ++i_;
        skip();
    }

private:
    void skip() {
        while (i_ < t_.size() && skipped(t_[i_])) ++i_;
    }
    std::string_view t_;
    std::size_t i_ = 0;
};

double radixNumber(Cursor& c, int radix) {
    std::uint64_t v = 0;
    bool any = false;
    for (;;) {
        const char ch = c.peek();
        int d = -1;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (radix == 16 && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (radix == 16 && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        if (d < 0 || d >= radix) break;
        v = (v * static_cast<unsigned>(radix) + static_cast<unsigned>(d)) & 0xFFFFFFFFu;
        any = true;
        c.next();
    }
    if (!any) return 0;
    // A value that fits 16 bits is a 16-bit integer, else a 32-bit one: &HFFFF is -1.
    if (v <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

double leadingNumber(std::string_view text) {
    Cursor c(text);
    if (c.peek() == '&') {
        c.next();
        const char r = c.peek();
        if (r == 'h' || r == 'H') {
            c.next();
            return radixNumber(c, 16);
        }
        if (r == 'o' || r == 'O') {
            c.next();
            return radixNumber(c, 8);
        }
        return 0;
    }
    bool negative = false;
    if (c.peek() == '+' || c.peek() == '-') {
        negative = c.peek() == '-';
        c.next();
    }
    // digits × 10^exponent, the digits without the zeros in front.
    std::string digits;
    std::int64_t exponent = 0;
    bool anyDigit = false, point = false;
    for (;;) {
        const char ch = c.peek();
        if (ch >= '0' && ch <= '9') {
            anyDigit = true;
            if (ch != '0' || !digits.empty()) digits += ch;
            if (point) --exponent;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
        c.next();
    }
    if (!anyDigit) return 0;
    if (c.peek() == 'e' || c.peek() == 'E') {
        c.next();
        bool below = false;
        if (c.peek() == '+' || c.peek() == '-') {
            below = c.peek() == '-';
            c.next();
        }
        // Far beyond any double's range already, so the sum below cannot overflow.
        constexpr std::int64_t farBeyond = 1'000'000'000'000'000;
        std::int64_t written = 0;
        bool expDigits = false;
        while (c.peek() >= '0' && c.peek() <= '9') {
            if (written < farBeyond) written = written * 10 + (c.peek() - '0');
            expDigits = true;
            c.next();
        }
        if (expDigits) exponent += below ? -written : written;
    }
    // Not strtod, which follows the locale's decimal point (the program's is always
    // "."), nor std::from_chars, which is heavy in a static exe: see decimal.hpp.
    return decimalToDouble(digits, exponent, negative);
}

int roundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);  // the default rounding mode: to nearest, ties to even
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Not snprintf: under MinGW it brings a whole printf with floating point into
// Tarvix.exe for two digits.
std::string twoDigits(int v) {
    if (v >= 0 && v < 10) return std::string{'0', static_cast<char>('0' + v)};
    return std::to_string(v);
}

std::string clockText(std::int64_t seconds) {
    const auto s = static_cast<int>(((seconds % 86400) + 86400) % 86400);
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

}  // namespace tarvix
