// Tarvix.exe: init, create, loop, uninit. This is where the parts are put
// together: the platform learns of the shell's windows here and nowhere else.
#include <windows.h>

#include "app.hpp"
#include "instance_channel.hpp"
#include "shell.hpp"
#include "start_words.hpp"
#include "ui_thread.hpp"
#include "windows_platform.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace tarvix::win;
    tarvix::Request request;
    if (const auto done = answerWords(request)) return *done;
    const UiThread ui;
    WindowsPlatform platform;
    tarvix::App app(platform);
    Shell shell(instance, app);
    platform.setWindows(&shell);
    platform.onWarningChosen([&shell] { shell.forward([](tarvix::App& a) { a.warningChosen(); }); });

    // One instance a session: a second start hands its request over and ends.
    InstanceChannel channel(shell, app);
    if (channel.claim() == InstanceChannel::Claim::Second) {
        platform.onWarningChosen(nullptr);
        platform.setWindows(nullptr);
        return report(askInstance(request));
    }

    int exitCode = tarvix::kFailedExitCode;
    try {
        shell.start();
        if (request.kind == tarvix::Request::Kind::Start) report(channel.handleHere(request));
        exitCode = shell.run();
    } catch (...) {
        // Only the start can throw: the loop's events end at the shell's boundary.
        tellUser(failureOf(std::current_exception()));
    }
    platform.onWarningChosen(nullptr);
    platform.setWindows(nullptr);
    return exitCode;
}
