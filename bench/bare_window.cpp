// The baseline of bench/wine-startup.sh: the least a Win32 program does to put
// one window on screen. A class, one borderless window of the splash's size
// in the middle of the screen, shown and painted with the class's brush, and
// the message loop. Nothing else: no COM, no common controls, no resources.
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"BareWindow";
    if (!RegisterClassW(&wc)) return 1;
    // The splash's client size at 96 dpi.
    const int width = 510, height = 389;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW,
                                wc.lpszClassName,
                                L"Bare window",
                                WS_POPUP,
                                left,
                                top,
                                width,
                                height,
                                nullptr,
                                nullptr,
                                instance,
                                nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
