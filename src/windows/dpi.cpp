/*
 * Answers dpi questions through the per-window functions of user32 where they exist and through
 * the older system-wide calls where they don't. The pointers are looked up together once and
 * shared by the three public functions, each of which tests its own pointer before the call.
 */
#include "dpi.hpp"

#include "win32_handles.hpp"

namespace tarvix::win {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// GetProcAddress gives a generic function pointer; going through void(*)()
// keeps the cast free of warnings on every compiler.
template <class Fn>
Fn user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

struct DpiFunctions {
    GetDpiForWindowFn getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi =
        user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    GetSystemMetricsForDpiFn getSystemMetricsForDpi =
        user32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
};

// Filled at the first call and constant afterwards; a null member means that this system lacks the
// function.
const DpiFunctions& functions() {
    static const DpiFunctions f;
    return f;
}

}  // namespace

UINT dpiOf(HWND window) {
    if (functions().getDpiForWindow && window) {
        const UINT dpi = functions().getDpiForWindow(window);
        if (dpi) return dpi;
    }
    // Reached without the per-window function, for a null window, or when the function answers 0.
    // A null window gives the screen's device context.
    const WindowDc dc(window);
    const int dpi = dc.get() ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

RECT windowRectForClient(const RECT& client, DWORD style, DWORD exStyle, UINT dpi) {
    RECT r = client;
    // The fallback has no dpi parameter, so there the borders come out at the system's size
    // whatever `dpi` says.
    if (functions().adjustWindowRectExForDpi)
        functions().adjustWindowRectExForDpi(&r, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return r;
}

int systemMetricForDpi(int index, UINT dpi) {
    if (functions().getSystemMetricsForDpi) return functions().getSystemMetricsForDpi(index, dpi);
    return GetSystemMetrics(index);
}

}  // namespace tarvix::win
