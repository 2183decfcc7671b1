/*
 * Each conversion between UTF-8 and UTF-16 asks Windows for the length first and then fills a
 * string of that size, so no fixed buffer cuts a text.
 */
#include "text.hpp"

#include <algorithm>

namespace tarvix::win {

std::wstring widen(std::string_view utf8) {
    // Windows treats a length of 0 as an error, so empty text never gets there.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring windowText(HWND h) {
    const int length = GetWindowTextLengthW(h);
    // One place more for the terminator GetWindowTextW writes; the resize below then cuts to what
    // was really copied, which can be less than the length announced.
    std::wstring s(static_cast<std::size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(h, s.data(), length + 1);
    s.resize(static_cast<std::size_t>(std::max(n, 0)));
    return s;
}

std::wstring decimal(unsigned long long n) {
    std::wstring digits;
    // The test comes last so that 0 still gives "0"; 407 grows from the right as "7", "07", "407".
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + n % 10));
        n /= 10;
    } while (n);
    return digits;
}

}  // namespace tarvix::win
