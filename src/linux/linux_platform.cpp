#include "linux_platform.hpp"

#include <time.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDate>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QWindow>

#include <cstdlib>

#include "command_words.hpp"
#include "desktop_logout.hpp"
#include "layout.hpp"
#include "log_categories.hpp"
#include "logind.hpp"
#include "programs.hpp"

namespace tarvix::freedesktop {
namespace {

// What each action means here: the logind call, and the Can* method that
// tells whether it may succeed (none: not asked).
struct PowerRoute {
    PowerKind kind;
    Performed (*perform)(const Logind& logind, const DBusCaller& sessionBus);
    const char* canMethod;
};

constexpr PowerRoute kPowerRoutes[] = {
    // The desktop first, so programs may save their work; logind acts only
    // where no session manager runs.
    {PowerKind::PowerOff,
     [](const Logind& l, const DBusCaller& s) {
         const std::optional<Performed> desktop = endSessionThroughDesktop(s, SessionEnd::PowerOff);
         return desktop ? *desktop : l.powerOff();
     },
     "CanPowerOff"},
    {PowerKind::Restart,
     [](const Logind& l, const DBusCaller& s) {
         const std::optional<Performed> desktop = endSessionThroughDesktop(s, SessionEnd::Restart);
         return desktop ? *desktop : l.reboot();
     },
     "CanReboot"},
    {PowerKind::LogOff,
     [](const Logind& l, const DBusCaller& s) {
         const std::optional<Performed> desktop = endSessionThroughDesktop(s, SessionEnd::LogOut);
         return desktop ? *desktop : l.terminateSession();
     },
     nullptr},
    {PowerKind::Standby, [](const Logind& l, const DBusCaller&) { return l.suspend(); }, "CanSuspend"},
    {PowerKind::Hibernate, [](const Logind& l, const DBusCaller&) { return l.hibernate(); }, "CanHibernate"},
    {PowerKind::Lock, [](const Logind& l, const DBusCaller&) { return l.lockSession(); }, nullptr},
};

const PowerRoute* routeOf(PowerKind kind) {
    for (const PowerRoute& r : kPowerRoutes)
        if (r.kind == kind) return &r;
    return nullptr;
}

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

DBusCaller LinuxPlatform::sessionBus() const {
    return DBusCaller(QDBusConnection::sessionBus(), replyTimeoutMs_);
}

Possible LinuxPlatform::canPerform(PowerKind kind) {
    const PowerRoute* r = routeOf(kind);
    if (!r || !r->canMethod) return Possible::Unknown;
    const Logind quick(DBusCaller(QDBusConnection::systemBus(), capabilityTimeoutMs_));
    const ModalWait held(modalHost_);
    return quick.can(QString::fromLatin1(r->canMethod));
}

Performed LinuxPlatform::perform(PowerKind kind) {
    const PowerRoute* r = routeOf(kind);
    if (!r) return Performed::Refused;
    const ModalWait held(modalHost_);
    return r->perform(logind(), sessionBus());
}

std::optional<std::string> LinuxPlatform::systemInfoTool() {
    const char* path = std::getenv("PATH");
    std::string tool = systemInfoCommand(path ? path : "");
    if (tool.empty()) return std::nullopt;
    return tool;
}

bool LinuxPlatform::startProgram(const std::string& commandLine) {
    const auto words = splitCommandLine(commandLine);
    if (!words) {
        qCWarning(lcProcess) << "the command line" << QString::fromStdString(commandLine) << "does not parse";
        return false;
    }
    std::string program = words->front();
    // A bare name is looked up on PATH here, never in the current folder.
    if (program.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        program = findOnPath(program, path ? path : "");
        if (program.empty()) {
            qCWarning(lcProcess).noquote() << QString::fromStdString(words->front()) << "is not a program on PATH";
            return false;
        }
    }
    QStringList args;
    for (auto it = words->begin() + 1; it != words->end(); ++it) args << QString::fromStdString(*it);
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(args);
    if (process.startDetached()) return true;
    qCWarning(lcProcess).noquote() << process.program() << "could not be started:" << process.errorString();
    return false;
}

void LinuxPlatform::keepAwake(bool on) {
    if (on) listenForWake();
    inhibitors_.want(on);
}

void LinuxPlatform::listenForWake() {
    if (sleepWatch_) return;
    sleepWatch_ = std::make_unique<SleepWatch>(QDBusConnection::systemBus(), [this] {
        if (resumed_) resumed_();
    });
}

void LinuxPlatform::openLink(WindowId /*owner*/, const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void LinuxPlatform::messageBox(WindowId owner, const std::string& caption, const std::string& text) {
    const ModalWait held(modalHost_);
    // Modal to the whole program: no window of it takes input while it asks.
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Transient for the window it came from, which has the focus back after
    // it; not its child, so that the window closing behind it (or destroyed
    // by a tick meanwhile) neither takes the box along nor deletes it. Not on
    // Wayland, where a transient window goes with its parent's closing. The
    // shell names each window after its table.
    const std::string_view name = windowSpec(owner).name;
    const QString ownerName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const bool transientStays = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    QPointer<QWidget> from;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != ownerName || !w->isVisible()) continue;
        from = w;
        if (transientStays && w->windowHandle()) {
            box.winId();
            if (QWindow* handle = box.windowHandle()) handle->setTransientParent(w->windowHandle());
        }
        break;
    }
    box.exec();
    if (from && from->isVisible()) from->activateWindow();
}

void LinuxPlatform::showWarning(const std::string& title, const std::string& text) {
    if (!notifications_) {
        notifications_ = std::make_unique<Notifications>(QDBusConnection::sessionBus());
        notifications_->onCancel([this] {
            if (warningCancelled_) warningCancelled_();
        });
        notifications_->onChosen([this](const QString& token) { warningChosen(token); });
    }
    notifications_->show(QString::fromStdString(title), QString::fromStdString(text));
}

void LinuxPlatform::warningChosen(const QString& activationToken) {
    if (!warningChosen_) return;
    // A Wayland compositor lets a window come to the front only with the
    // token of the click; Qt's shell integration reads it from the
    // environment at the window's next activation, which happens within.
    const bool handOver =
        !activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    if (handOver) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    warningChosen_();
    // Never left for a program started later.
    if (handOver) qunsetenv("XDG_ACTIVATION_TOKEN");
}

void LinuxPlatform::withdrawWarning() {
    if (notifications_) notifications_->withdraw();
}

}  // namespace tarvix::freedesktop
