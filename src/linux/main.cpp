// tarvix: init, create, loop.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "app.hpp"
#include "application.hpp"
#include "display.hpp"
#include "linux_platform.hpp"
#include "quit_signals.hpp"
#include "shell.hpp"
#include "tarvix_version.h"

int main(int, char** argv) {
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
    char name[] = "tarvix";
    int qtArgc = 1;
    char* qtArgv[] = {argv && argv[0] ? argv[0] : name, nullptr};
    tarvix::qt::Application qtApp(qtArgc, qtArgv);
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

    tarvix::linux::LinuxPlatform platform;
    tarvix::App app(platform);
    tarvix::qt::Shell shell(app);
    platform.setModalHost(&shell);
    qtApp.onFailure = [&shell] { shell.fail(); };
    platform.onWarningCancelled([&shell] { shell.forward([](tarvix::App& a) { a.warningCancelled(); }); });
    const tarvix::qt::QuitSignals quitSignals([&shell] { shell.quitRequested(); });
    platform.onResumed([&shell] { shell.forward([](tarvix::App& a) { a.resumed(); }); });
    platform.onWarningChosen([&shell] { shell.forward([](tarvix::App& a) { a.warningChosen(); }); });
    shell.start();
    const int result = shell.run();
    platform.onWarningChosen(nullptr);
    platform.onResumed(nullptr);
    platform.onWarningCancelled(nullptr);
    qtApp.onFailure = nullptr;
    platform.setModalHost(nullptr);
    return result;
}
