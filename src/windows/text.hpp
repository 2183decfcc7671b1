// The core speaks UTF-8; the W functions of Windows speak UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarvix::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// The text a window shows.
std::wstring windowText(HWND h);
// A number's decimal digits, by hand: std::to_wstring would bring the wide
// printf into the exe.
std::wstring decimal(unsigned long long n);

}  // namespace tarvix::win
