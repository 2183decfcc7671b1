/*
 * Rounds a decimal number correctly to a double. Leading and trailing zeros go first, then values
 * far out of range are settled at once, and short numbers take a single floating-point operation.
 * The rest builds the value as an exact fraction of BigNumbers, makes a rough guess in floating
 * point, and walks from the guess one double at a time until the value lies between the halfway
 * points to both neighbours. The guess decides only how many steps that takes, not the result.
 */
#include "decimal.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

// An unsigned whole number of any size: 32 bits a limb, the lowest first, no
// zero limb at the top.
class BigNumber {
public:
    explicit BigNumber(std::uint64_t v = 0) {
        for (; v != 0; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
    }

    // this × factor + addend
    void multiply(std::uint32_t factor, std::uint32_t addend = 0) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            // Fits 64 bits even with limb, factor and carry all at 2^32 - 1. A factor of 0 would
            // leave zero limbs at the top, so callers pass at least 1.
            const std::uint64_t p = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void multiply(const BigNumber& other) {
        std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
                // The largest sum, (2^32 - 1)^2 + 2 × (2^32 - 1), is exactly 2^64 - 1, so nothing
                // is lost.
                const std::uint64_t t = std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
                product[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        while (!product.empty() && product.back() == 0) product.pop_back();
        limbs_ = std::move(product);
    }

    void multiplyByPowerOfFive(std::int64_t n) {
        // The highest power of five in 32 bits; the rest is at most 5^12 and fits as well.
        constexpr std::uint32_t fiveToThe13 = 1220703125;
        for (; n >= 13; n -= 13) multiply(fiveToThe13);
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= 5;
        multiply(rest);
    }

    void shiftLeft(std::int64_t bits) {
        // Zero must stay without limbs, and a negative shift does nothing, so compareWith can call
        // this on both sides with opposite signs.
        if (limbs_.empty() || bits <= 0) return;
        const auto part = static_cast<unsigned>(bits % 32);
        // Shifting a 32-bit limb by 32 is undefined, so whole limbs are moved separately.
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t shifted = (limb << part) | carry;
                carry = limb >> (32 - part);
                limb = shifted;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
    }

    friend int compare(const BigNumber& a, const BigNumber& b) {
        // Valid only because the top limb is not 0.
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 5^22 still fits a double's 53 bits, 5^23 does not.
constexpr std::int64_t exactPowerOfTen = 22;

// The significand and the power of two of its lowest bit, of a finite double's bits.
void split(std::uint64_t bits, std::uint64_t& significand, std::int64_t& twos) {
    // The sign bit must be clear, or it would count as part of the exponent.
    const auto biased = static_cast<std::int64_t>(bits >> 52);
    significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        twos = -1074;
    } else {
        // The top bit of a normal number is implied, not stored. 1.0 has biased 1023: significand
        // 2^52 and twos -52.
        significand |= std::uint64_t{1} << 52;
        twos = biased - 1075;
    }
}

}  // namespace

double decimalToDouble(std::string_view digits, std::int64_t exponent, bool negative) {
    const auto signedValue = [negative](double v) { return negative ? -v : v; };
    std::int64_t e = exponent;
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
        ++e;
    }
    if (digits.empty()) return signedValue(0.0);
    // The value lies in [10^(magnitude-1), 10^magnitude).
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + e;
    // At least 10^310 here, above the largest double of about 1.8 × 10^308; the next line takes
    // values below 10^-331, far under half the smallest one.
    if (magnitude > 310) return signedValue(std::numeric_limits<double>::infinity());
    if (magnitude < -330) return signedValue(0.0);

    // Both the digits and the power of ten exact as doubles: one rounding, the right one.
    if (digits.size() <= 15 && e >= -exactPowerOfTen && e <= exactPowerOfTen) {
        std::uint64_t whole = 0;
        for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        const auto v = static_cast<double>(whole);
        return signedValue(e < 0 ? v / powersOfTen[-e] : v * powersOfTen[e]);
    }

    // Otherwise exactly, with whole numbers: a guess, then a step of one unit in the
    // last place while the value lies beyond the halfway point to the neighbour. A
    // halfway point has at most 767 significant digits; more digits count only as
    // being there, which a 1 after the first 800 stands for.
    constexpr std::size_t kept = 800;
    std::string significant(digits.substr(0, kept));
    if (digits.size() > kept) {
        // 900 digits lose 100 and gain the 1, so e rises by 99.
        e += static_cast<std::int64_t>(digits.size() - kept) - 1;
        significant += '1';
    }
    // value = exact × 2^exactTwos / (scale × 2^scaleTwos)
    BigNumber exact;
    for (const char c : significant) exact.multiply(10, static_cast<std::uint32_t>(c - '0'));
    BigNumber scale(1);
    // Only the fives of 10^e are multiplied in; its twos stay aside as a shift.
    if (e > 0) exact.multiplyByPowerOfFive(e);
    if (e < 0) scale.multiplyByPowerOfFive(-e);
    const std::int64_t exactTwos = std::max<std::int64_t>(e, 0), scaleTwos = std::max<std::int64_t>(-e, 0);
    // The value against significand × 2^twos.
    const auto compareWith = [&](std::uint64_t significand, std::int64_t twos) {
        BigNumber lhs = exact, rhs = scale;
        rhs.multiply(BigNumber(significand));
        const std::int64_t shift = exactTwos - (scaleTwos + twos);
        lhs.shiftLeft(shift);
        rhs.shiftLeft(-shift);
        return compare(lhs, rhs);
    };

    std::uint64_t lead = 0;
    const std::size_t used = std::min<std::size_t>(significant.size(), 19);
    for (std::size_t i = 0; i < used; ++i) lead = lead * 10 + static_cast<std::uint64_t>(significant[i] - '0');
    double guess = static_cast<double>(lead);
    for (std::int64_t k = e + static_cast<std::int64_t>(significant.size() - used); k != 0;) {
        const std::int64_t step = std::min(k < 0 ? -k : k, exactPowerOfTen);
        guess = k < 0 ? guess / powersOfTen[step] : guess * powersOfTen[step];
        k += k < 0 ? step : -step;
    }
    const auto largest = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
    // The bits of non-negative doubles sort like their values, so ++bits is the next double up. An
    // infinite guess is brought down to the largest finite one.
    std::uint64_t bits = std::min(std::bit_cast<std::uint64_t>(guess), largest);
    for (;;) {
        std::uint64_t m = 0;
        std::int64_t twos = 0;
        split(bits, m, twos);
        // (2m + 1) × 2^(twos - 1) is the halfway point to the next double up; a tie moves on only
        // from an odd m, to the even neighbour.
        const int up = compareWith(2 * m + 1, twos - 1);
        if (up > 0 || (up == 0 && (m & 1) != 0)) {
            if (bits == largest) return signedValue(std::numeric_limits<double>::infinity());
            ++bits;
            continue;
        }
        if (bits == 0) break;
        std::uint64_t below = 0;
        // Taken from the neighbour's own significand, since the spacing halves below a power of
        // two: under 1.0 it is 2^-53, above it 2^-52.
        split(bits - 1, below, twos);
        const int down = compareWith(2 * below + 1, twos - 1);
        if (down < 0 || (down == 0 && (m & 1) != 0)) {
            --bits;
            continue;
        }
        break;
    }
    return signedValue(std::bit_cast<double>(bits));
}

}  // namespace tarvix
