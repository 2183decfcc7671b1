// Tarvix.exe on the test platform, for the tests that drive the program from
// another process: nothing it does can act on the computer. Its exit code is
// the message loop's, or 3 when a power action was handed over, or 4 when the
// computer was left kept awake. Its words and its single instance are the
// real program's: a second start hands its request to the first.
#include <windows.h>

#include "app.hpp"
#include "instance_channel.hpp"
#include "shell.hpp"
#include "start_words.hpp"
#include "test_platform.hpp"
#include "ui_thread.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    tarvix::Request request;
    if (const auto done = tarvix::win::answerWords(request)) return *done;
    const tarvix::win::UiThread ui;
    tarvix::test::TestPlatform platform;
    int exitCode = 0;
    {
        tarvix::App app(platform);
        tarvix::win::Shell shell(instance, app);
        platform.setWindows(&shell);
        tarvix::win::InstanceChannel channel(shell, app);
        if (channel.claim() == tarvix::win::InstanceChannel::Claim::Second) {
            platform.setWindows(nullptr);
            return tarvix::win::report(tarvix::win::askInstance(request));
        }
        shell.start();
        if (request.kind == tarvix::Request::Kind::Start) tarvix::win::report(channel.handleHere(request));
        exitCode = shell.run();
        platform.setWindows(nullptr);
        // Before the core goes: its end would let the computer sleep anyway.
        if (!platform.launches.empty() || !platform.suspends.empty()) exitCode = 3;
        if (!platform.keepAwakeCalls.empty() && platform.keepAwakeCalls.back()) exitCode = 4;
    }
    return exitCode;
}
