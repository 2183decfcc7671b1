// tarvix: the command line, then init, create, loop; or a hand-over to the
// instance already running.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "app.hpp"
#include "application.hpp"
#include "command_line.hpp"
#include "control_channel.hpp"
#include "desktop_window.hpp"
#include "display.hpp"
#include "instance_client.hpp"
#include "linux_platform.hpp"
#include "quit_signals.hpp"
#include "shell.hpp"
#include "tarvix_version.h"

namespace {

int printed(const tarvix::Reply& r) {
    if (!r.text.empty()) std::fprintf(r.code == tarvix::kExitDone ? stdout : stderr, "%s\n", r.text.c_str());
    return r.code;
}

}  // namespace

int main(int argc, char** argv) {
    using tarvix::Request;
    const auto words = tarvix::freedesktop::programArguments(argc, argv);
    const tarvix::Parsed parsed = tarvix::parseArguments(words);
    if (!parsed.request) {
        std::fprintf(stderr, "tarvix: %s\n„tarvix --help“ nennt die möglichen Argumente.\n", parsed.error.c_str());
        return tarvix::kExitBadWords;
    }
    const Request& request = *parsed.request;
    if (request.kind == Request::Kind::Help) return std::fputs(tarvix::usageText().c_str(), stdout), 0;
    if (request.kind == Request::Kind::Version) return std::fputs(tarvix::versionText().c_str(), stdout), 0;
    char name[] = "tarvix";
    int qtArgc = 1;
    char* qtArgv[] = {argv && argv[0] ? argv[0] : name, nullptr};
    if (request.kind == Request::Kind::Status || request.kind == Request::Kind::Stop) {
        // Only a question to the running instance: no display, no window.
        const QCoreApplication client(qtArgc, qtArgv);
        return printed(tarvix::freedesktop::askInstance(request));
    }

    if (!tarvix::qt::findDisplay()) {
        std::fprintf(stderr, "%s\n", tarvix::qt::kNoDisplayText);
        return 1;
    }
    // Over shared memory Qt's xcb backing store waits for the X server before
    // each paint of a region it showed before: a round trip, and two wake-ups,
    // per blink. The status line's few kilobytes go over the socket instead.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // The program reads no command line: Qt gets the program's name alone,
    // so that no option of its own (-reverse, -stylesheet) changes the
    // windows. Its environment variables still reach it.
    tarvix::qt::Application qtApp(qtArgc, qtArgv);
    // Decoded while the splash is built and the session bus is asked below.
    const tarvix::qt::PicturePreload splashPicture(tarvix::startWindow().picture);
    QGuiApplication::setApplicationName(TARVIX_TITLE);
    QGuiApplication::setApplicationDisplayName(TARVIX_TITLE);
    QGuiApplication::setDesktopFileName(TARVIX_APP_ID);
    // No icon for the whole program: each window carries its own, and the
    // About window, a tool window, none.
    // The toolkit's own texts (a text box's edit menu) in the desktop's
    // language, as the system's own controls show them.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale::system(),
                          QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);

    tarvix::freedesktop::LinuxPlatform platform;
    tarvix::App app(platform);
    tarvix::qt::Shell shell(app);
    platform.setModalHost(&shell);
    // One instance a session: a second start hands its request over and ends,
    // its splash built meanwhile but never shown.
    tarvix::freedesktop::ControlChannel channel(shell, app);
    channel.beginClaim();
    shell.prepareStart();
    if (channel.claimed() == tarvix::freedesktop::ControlChannel::Claim::Taken) {
        platform.setModalHost(nullptr);
        return printed(tarvix::freedesktop::askInstance(request));
    }
    qtApp.onFailure = [&shell] { shell.fail(); };
    platform.onWarningCancelled([&shell] { shell.forward([](tarvix::App& a) { a.warningCancelled(); }); });
    const tarvix::qt::QuitSignals quitSignals([&shell] { shell.quitRequested(); });
    platform.onResumed([&shell] { shell.forward([](tarvix::App& a) { a.resumed(); }); });
    platform.onWarningChosen([&shell] { shell.forward([](tarvix::App& a) { a.warningChosen(); }); });
    shell.start();
    if (request.kind == Request::Kind::Start) {
        const tarvix::Reply r = channel.handleHere(request);
        printed(r);
        if (r.code == tarvix::kExitBadWords) return r.code;
    }
    const int result = shell.run();
    platform.onWarningChosen(nullptr);
    platform.onResumed(nullptr);
    platform.onWarningCancelled(nullptr);
    qtApp.onFailure = nullptr;
    platform.setModalHost(nullptr);
    return result;
}
