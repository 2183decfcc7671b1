// Puts one scene of the program on screen for docs/take-screenshots.sh:
//
//   tarvix_scenes.exe splash|main-idle|main-running|about RECTFILE
//
// It runs the real windows on the test platform, whose power actions, process
// starts and shell opens are fakes, so nothing shown here can act on the
// computer. Once the scene stands it writes the screen rectangle of the window
// to photograph ("left top width height") to RECTFILE and holds the scene
// still, with every timer tick dropped, until it is ended or a minute passes.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "harness.hpp"
#include "ui_thread.hpp"

namespace {

using tarvix::WindowId;
using namespace tarvix::test;

bool setUp(Program& program, const std::wstring& scene, WindowId& shown) {
    program.start();
    shown = WindowId::Start;
    if (scene == L"splash") return true;
    program.skipSplash();
    shown = WindowId::Main;
    if (scene == L"main-idle") return true;
    if (scene == L"main-running") {
        // 0 h 10 min 0 s, three seconds into the run.
        paste(program.control(WindowId::Main, "txtMin"), L"10");
        click(program.control(WindowId::Main, "cmd_start"));
        for (int i = 0; i < 3; ++i) program.tick(WindowId::Main, "Timer1");
        return true;
    }
    if (scene == L"about") {
        click(program.control(WindowId::Main, "Command1"));
        shown = WindowId::About;
        return true;
    }
    return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 2;
    const std::wstring scene = argv[1];
    const std::wstring rectFile = argv[2];

    const tarvix::win::UiThread ui;
    int result = 0;
    {
        Program program;
        WindowId shown{};
        if (!setUp(program, scene, shown)) {
            result = 2;
        } else {
            HWND window = program.window(shown);
            // Let every window paint before the picture is taken.
            const ULONGLONG settle = GetTickCount64() + 500;
            const ULONGLONG end = GetTickCount64() + 60000;
            bool written = false;
            MSG msg;
            while (GetTickCount64() < end && IsWindow(window)) {
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_TIMER) continue;  // the scene stands still
                    program.shell().dispatch(msg);
                }
                if (!written && GetTickCount64() >= settle) {
                    RECT r;
                    GetWindowRect(window, &r);
                    if (FILE* f = _wfopen(rectFile.c_str(), L"w")) {
                        std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
                        std::fclose(f);
                    }
                    written = true;
                }
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            }
        }
    }
    LocalFree(argv);
    return result;
}
