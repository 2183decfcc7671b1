// Dots per inch of a window, and the conversions that every size of the
// layout table goes through. The per-window functions appeared in Windows 10
// 1607; they are looked up at run time so the program still starts on older
// systems (and on Wine versions without them).
#pragma once

#include <windows.h>

namespace tarvix::win {

constexpr UINT kDefaultDpi = 96;

UINT dpiOf(HWND window);

// Twips (1/1440 inch) to pixels at the given dpi.
inline int twipsToPixels(int twips, UINT dpi) {
    return MulDiv(twips, static_cast<int>(dpi), 1440);
}
// Pixels at 96 dpi to pixels at the given dpi.
inline int scaled(int pixelsAt96, UINT dpi) {
    return MulDiv(pixelsAt96, static_cast<int>(dpi), 96);
}

// The window rectangle around a client rectangle.
RECT windowRectForClient(const RECT& client, DWORD style, DWORD exStyle, UINT dpi);

int systemMetricForDpi(int index, UINT dpi);

}  // namespace tarvix::win
