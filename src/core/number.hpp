// Reading the number of a text: its leading numeric part, and 0 where there is
// none, so that a half-typed or pasted text still counts as what it starts with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvix {

// Blanks, tabs and line feeds are skipped wherever they stand; then an optional
// sign, decimal digits with at most one "." and an optional exponent (E, sign,
// digits); or &H / &O followed by hexadecimal or octal digits. Reading stops at
// the first character that cannot continue the number.
double leadingNumber(std::string_view text);

// To the nearest whole number, halves to the even neighbour. Saturates at the
// limits of int instead of overflowing.
int roundHalfEven(double v);

// At least two digits, a leading zero for 0 to 9; a negative number keeps its
// sign ("-5"), as the printf family's "%02d" writes it.
std::string twoDigits(int v);

// "hh:mm:ss" of a duration in seconds, hours modulo 24.
std::string clockText(std::int64_t seconds);

}  // namespace tarvix
