// libstdc++ 14 leaves one member of std::wstring, the rarely taken branch of
// replace() and assign(), to its object of all wstring members, even in C++20
// where the others are instantiated where they are used. A static link takes that
// object whole (ld keeps every function that has unwind data): 20 KB of Tarvix.exe
// for this one function, which is instantiated here instead, from the same header.
// Both copies are link-once, so the library's may still come along unharmed, and
// the member stays: libstdc++.so exports it.
#include <string>

#if defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 14 && _GLIBCXX_USE_CXX11_ABI
template void std::wstring::_M_replace_cold(
    wchar_t*, std::wstring::size_type, const wchar_t*, const std::wstring::size_type, const std::wstring::size_type);
#endif
