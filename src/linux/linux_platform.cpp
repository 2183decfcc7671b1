#include "linux_platform.hpp"

#include <sys/stat.h>
#include <time.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDate>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <cstdlib>
#include <string_view>

#include "command_words.hpp"
#include "desktop_logout.hpp"
#include "logind.hpp"

namespace tarvix::linux {
namespace {

// The command lines of the core's power table, each with what it means here.
struct PowerCommand {
    std::string_view commandLine;
    bool (*perform)(const Logind& logind, const DBusCaller& sessionBus);
};

constexpr PowerCommand kPowerCommands[] = {
    {"shutdown.exe -s -t 0", [](const Logind& l, const DBusCaller&) { return l.powerOff(); }},
    {"shutdown.exe -r -t 0", [](const Logind& l, const DBusCaller&) { return l.reboot(); }},
    // The desktop first, so programs may save their work; logind ends the session otherwise.
    {"shutdown.exe -l",
     [](const Logind& l, const DBusCaller& s) { return logOutThroughDesktop(s) || l.terminateSession(); }},
    {"rundll32.exe user32.dll,LockWorkStation", [](const Logind& l, const DBusCaller&) { return l.lockSession(); }},
};

QDate toDate(const LocalDateTime& t) {
    return QDate(t.year, t.month, t.day);
}

QTime toTime(const LocalDateTime& t) {
    return QTime(t.hour, t.minute, t.second);
}

// A Qt time format without its time-zone fields ('t' outside quotes), the
// blank that joined each to the rest and brackets left empty.
QString withoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u't') ++i;
        if (out.endsWith(u' '))
            out.chop(1);
        else if (i + 1 < format.size() && format[i + 1] == u' ')
            ++i;
    }
    return out.replace(QStringLiteral("()"), QString()).trimmed();
}

}  // namespace

LinuxPlatform::~LinuxPlatform() = default;

Logind LinuxPlatform::logind() const {
    return Logind(DBusCaller(QDBusConnection::systemBus(), replyTimeoutMs_));
}

LocalDateTime LinuxPlatform::localNow() {
    const time_t now = ::time(nullptr);
    struct tm tm {};
    ::localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t LinuxPlatform::monotonicMs() {
    // CLOCK_MONOTONIC stands still while the computer sleeps, as the core expects.
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string LinuxPlatform::shortDate(const QLocale& locale, const LocalDateTime& t) {
    return locale.toString(toDate(t), QLocale::ShortFormat).toStdString();
}

std::string LinuxPlatform::longTime(const QLocale& locale, const LocalDateTime& t) {
    return locale.toString(toTime(t), withoutTimeZone(locale.timeFormat(QLocale::LongFormat))).toStdString();
}

std::string LinuxPlatform::shortDate(const LocalDateTime& t) {
    return shortDate(QLocale::system(), t);
}

std::string LinuxPlatform::longTime(const LocalDateTime& t) {
    return longTime(QLocale::system(), t);
}

bool LinuxPlatform::startSystemTool(const std::string& commandLine, WindowState /*state*/) {
    for (const PowerCommand& c : kPowerCommands) {
        if (c.commandLine != commandLine) continue;
        return c.perform(logind(), DBusCaller(QDBusConnection::sessionBus(), replyTimeoutMs_));
    }
    return false;
}

bool LinuxPlatform::startProcess(const std::string& commandLine, WindowState /*state*/) {
    const auto words = splitCommandLine(commandLine);
    if (!words) return false;
    std::string program = words->front();
    // A bare name is looked up on PATH here, never in the current folder.
    if (program.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        program = findOnPath(program, path ? path : "");
        if (program.empty()) return false;
    }
    QStringList args;
    for (auto it = words->begin() + 1; it != words->end(); ++it) args << QString::fromStdString(*it);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

std::int32_t LinuxPlatform::setSuspendState(std::int32_t hibernate,
                                            std::int32_t /*force*/,
                                            std::int32_t /*disableWakeEvent*/) {
    const Logind l = logind();
    return (hibernate == 0 ? l.suspend() : l.hibernate()) ? 1 : 0;
}

void LinuxPlatform::keepAwake(bool on) {
    inhibitors_.want(on);
}

std::int32_t LinuxPlatform::regOpenKeyEx(
    std::uint32_t root, const std::string& subKey, std::uint32_t options, std::uint32_t access, RegKey& key) {
    return registry_.open(root, subKey, options, access, key);
}

std::int32_t LinuxPlatform::regQueryValueEx(
    RegKey key, const std::string& valueName, std::uint32_t& type, std::uint8_t* data, std::uint32_t& dataLength) {
    return registry_.query(key, valueName, type, data, dataLength);
}

void LinuxPlatform::regCloseKey(RegKey key) {
    registry_.close(key);
}

bool LinuxPlatform::fileExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name.front() == '.') return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void LinuxPlatform::shellExecute(WindowId /*owner*/,
                                 const std::string& operation,
                                 const std::string& document,
                                 const char* /*parameters*/,
                                 const std::string& /*directory*/,
                                 int /*showCommand*/) {
    if (operation != "open") return;
    QDesktopServices::openUrl(QUrl(QString::fromStdString(document)));
}

void LinuxPlatform::messageBox(const std::string& caption, const std::string& text) {
    if (dialogHost_) {
        dialogHost_->showMessage(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon,
                    QString::fromStdString(caption),
                    QString::fromStdString(text),
                    QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace tarvix::linux
