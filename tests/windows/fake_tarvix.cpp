// Tarvix.exe on the test platform, for the tests that drive the program from
// another process: nothing it does can act on the computer. Its exit code is
// the message loop's, or 3 when a power action was handed over, or 4 when the
// computer was left kept awake.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app.hpp"
#include "shell.hpp"
#include "test_platform.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    int exitCode = 0;
    {
        tarvix::test::TestPlatform platform;
        tarvix::App app(platform);
        tarvix::win::Shell shell(instance, app, platform);
        shell.start();
        exitCode = shell.run();
        if (!platform.launches.empty() || !platform.suspends.empty()) exitCode = 3;
        if (!platform.keepAwakeCalls.empty() && platform.keepAwakeCalls.back()) exitCode = 4;
    }

    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
