// Tarvix.exe: init, create, loop, uninit.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app.hpp"
#include "shell.hpp"
#include "windows_platform.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    int exitCode = 0;
    {
        tarvix::win::WindowsPlatform platform;
        tarvix::App app(platform);
        tarvix::win::Shell shell(instance, app, platform);
        shell.start();
        exitCode = shell.run();
    }

    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
