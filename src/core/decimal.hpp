// A decimal number to the nearest double, as std::from_chars gives it, without
// from_chars: libstdc++'s one object for it (every floating type and its tables)
// came whole into the statically linked Tarvix.exe, 33 KB with GCC 12 and 46 KB
// with GCC 14, for this alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvix {

// digits × 10^exponent, rounded to the nearest double (halves to even): digits
// are '0'..'9' only, any number of them, empty for 0. Too large for a double is
// infinity, too small is 0, either with the sign.
double decimalToDouble(std::string_view digits, std::int64_t exponent, bool negative);

}  // namespace tarvix
