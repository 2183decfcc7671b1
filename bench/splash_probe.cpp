// Measures, inside Wine or Windows, the time from starting Tarvix.exe to its
// splash picture on screen:
//
//   splash_probe.exe PATH\Tarvix.exe [RUNS]
//
// Each run starts the program, waits until its splash window is visible and
// the screen shows the picture at the window's centre, notes the time, and
// ends the program while the splash still stands. Nothing is clicked, so the
// program can do nothing but show its splash.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK onWindow(HWND h, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t cls[64];
    if (pid == s->process && IsWindowVisible(h) && GetClassNameW(h, cls, 64) && std::wstring(cls) == L"TarvixForm") {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

// The splash is on screen once its centre shows neither the empty screen nor
// the plain window face.
bool pictureShown(HWND splash) {
    RECT r;
    if (!GetWindowRect(splash, &r)) return false;
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return c != CLR_INVALID && c != RGB(0, 0, 0) && c != GetSysColor(COLOR_BTNFACE);
}

double startToSplashMs(const std::wstring& exe) {
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe + L"\"";
    QueryPerformanceCounter(&t0);
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    double ms = -1;
    for (int i = 0; i < 20000; ++i) {
        Search s{pi.dwProcessId, nullptr};
        EnumWindows(onWindow, reinterpret_cast<LPARAM>(&s));
        if (s.found && pictureShown(s.found)) {
            QueryPerformanceCounter(&t1);
            ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
            break;
        }
        Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: splash_probe PATH\\Tarvix.exe [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 10;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = startToSplashMs(argv[1]);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: no splash\n", i + 1);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("start to splash on screen, %d runs: min %.0f ms, median %.0f ms, max %.0f ms\n",
                runs,
                times.front(),
                times[times.size() / 2],
                times.back());
    return 0;
}
