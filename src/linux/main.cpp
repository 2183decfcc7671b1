// tarvix: init, create, loop.
#include <QApplication>
#include <QIcon>

#include "app.hpp"
#include "linux_platform.hpp"
#include "shell.hpp"
#include "tarvix_version.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QGuiApplication::setApplicationName(TARVIX_TITLE);
    QGuiApplication::setApplicationDisplayName(TARVIX_TITLE);
    QGuiApplication::setDesktopFileName(TARVIX_APP_ID);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvix/tarvix.ico")));

    tarvix::linux::LinuxPlatform platform;
    tarvix::App app(platform);
    tarvix::qt::Shell shell(app);
    platform.setDialogHost(&shell);
    shell.start();
    const int result = shell.run();
    platform.setDialogHost(nullptr);
    return result;
}
