// Tarvix.exe: init, create, loop, uninit. This is where the parts are put
// together: the platform learns of the shell's windows here and nowhere else.
#include <windows.h>

#include "app.hpp"
#include "shell.hpp"
#include "ui_thread.hpp"
#include "windows_platform.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace tarvix::win;
    const UiThread ui;
    WindowsPlatform platform;
    tarvix::App app(platform);
    Shell shell(instance, app);
    platform.setWindows(&shell);
    platform.onWarningChosen([&shell] { shell.forward([](tarvix::App& a) { a.warningChosen(); }); });

    int exitCode = tarvix::kFailedExitCode;
    try {
        shell.start();
        exitCode = shell.run();
    } catch (...) {
        // Only the start can throw: the loop's events end at the shell's boundary.
        tellUser(failureOf(std::current_exception()));
    }
    platform.onWarningChosen(nullptr);
    platform.setWindows(nullptr);
    return exitCode;
}
