// The power actions of the core's table, carried out by the Linux platform
// against python3-dbusmock's logind and desktop session managers on the
// test's private buses. Nothing here can reach a real logind.
#include <signal.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "command_words.hpp"
#include "linux_platform.hpp"
#include "power.hpp"
#include "test_main.hpp"

using tarvix::test::DBusMock;

namespace {

const QString kManager = tarvix::test::kLogindManager;
const QString kSession = tarvix::test::kLogindSession;
const QString kSessionInterface = tarvix::test::kLogindSessionInterface;

// What the platform answers for the mode: the start of its command line, or
// the suspension's result turned into the same yes or no.
bool perform(tarvix::Platform& platform, const QString& mode) {
    const tarvix::PowerAction* a = tarvix::findPowerAction(mode.toStdString());
    if (!a) return false;
    if (!a->suspend) return platform.startSystemTool(std::string(a->commandLine), a->windowState);
    std::int32_t hibernate = a->hibernate;
    bool force = a->force;
    bool wake = a->disableWakeEvent;
    return tarvix::SuspendSystem(platform, hibernate, force, wake);
}

// Where a mode's call lands: the manager's method or the own session's.
struct Target {
    QString objectPath, interface, method, inSig;
};

Target targetOf(const QString& mode) {
    if (mode == "Herunterfahren") return {tarvix::test::kLogindPath, kManager, "PowerOff", "b"};
    if (mode == "Neustart") return {tarvix::test::kLogindPath, kManager, "Reboot", "b"};
    if (mode == "Standby") return {tarvix::test::kLogindPath, kManager, "Suspend", "b"};
    if (mode == "Ruhezustand") return {tarvix::test::kLogindPath, kManager, "Hibernate", "b"};
    if (mode == "Computer Sperren") return {kSession, kSessionInterface, "Lock", ""};
    return {kSession, kSessionInterface, "Terminate", ""};  // "Abmelden" without a desktop
}

// A method body that answers long after the platform has stopped waiting.
const QString kHang = "import time\ntime.sleep(1.5)";
constexpr int kShortTimeoutMs = 200;

const QStringList kPowerMethods = {"PowerOff", "Reboot", "Suspend", "Hibernate", "HybridSleep", "SuspendThenHibernate"};

QVariantList inhibitorsOf(const DBusMock& logind) {
    const QDBusMessage r = logind.call(tarvix::test::kLogindPath, kManager, "ListInhibitors");
    QVariantList out;
    if (r.type() != QDBusMessage::ReplyMessage) return out;
    const QDBusArgument a = r.arguments().constFirst().value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) {
        QString what, who, why, mode;
        quint32 uid = 0, pid = 0;
        a.beginStructure();
        a >> what >> who >> why >> mode >> uid >> pid;
        a.endStructure();
        out << QStringList{what, who, why, mode};
    }
    a.endArray();
    return out;
}

void addModes() {
    QTest::addColumn<QString>("mode");
    for (const auto& a : tarvix::powerActions()) {
        const QString mode = QString::fromUtf8(a.mode.data(), static_cast<qsizetype>(a.mode.size()));
        QTest::newRow(mode.toUtf8().constData()) << mode;
    }
}

}  // namespace

class PowerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DBusMock> logind_;
    std::unique_ptr<tarvix::linux::LinuxPlatform> platform_;

private slots:
    // The platform's own connections (Qt's default buses) lead to the test's private daemons.
    void busesArePrivate() {
        for (auto [bus, daemon] : {std::pair{QDBusConnection::systemBus(), tarvix::test::buses().systemPid()},
                                   std::pair{QDBusConnection::sessionBus(), tarvix::test::buses().sessionPid()}}) {
            const QDBusMessage pid = bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus",
                                                                             "/org/freedesktop/DBus",
                                                                             "org.freedesktop.DBus",
                                                                             "GetConnectionUnixProcessID")
                                              << QStringLiteral("org.freedesktop.DBus"));
            QCOMPARE(pid.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(pid.arguments().value(0).toUInt(), static_cast<quint32>(daemon));
        }
    }

    void init() {
        logind_ = DBusMock::logind();
        platform_ = std::make_unique<tarvix::linux::LinuxPlatform>();
    }

    void cleanup() {
        platform_.reset();
        logind_.reset();
    }

    // One row per mode: exactly one call, interactive where logind takes the
    // flag, on the own session for the session actions, and nothing else.
    void eachModeCallsItsLogindMethod_data() { addModes(); }
    void eachModeCallsItsLogindMethod() {
        QFETCH(QString, mode);
        const Target t = targetOf(mode);
        QVERIFY(perform(*platform_, mode));

        const auto calls = logind_->calls(t.method, t.objectPath);
        QCOMPARE(calls.size(), 1u);
        if (t.interface == kManager) {
            QCOMPARE(calls[0], QVariantList{true});
        } else {
            QVERIFY(calls[0].isEmpty());
            const auto byPid = logind_->calls("GetSessionByPID");
            QCOMPARE(byPid.size(), 1u);
            QCOMPARE(byPid[0].value(0).toUInt(), static_cast<quint32>(::getpid()));
        }
        for (const QString& m : kPowerMethods)
            if (m != t.method) QVERIFY2(logind_->calls(m).empty(), qPrintable(m));
        for (const QString& m : {QStringLiteral("Lock"), QStringLiteral("Terminate")})
            if (m != t.method) QVERIFY2(logind_->calls(m, kSession).empty(), qPrintable(m));
    }

    // polkit or logind saying no: the core hears "not started" (or 0 from the suspension).
    void refusedCallFails_data() { addModes(); }
    void refusedCallFails() {
        QFETCH(QString, mode);
        const Target t = targetOf(mode);
        logind_->refuse(t.interface, t.method, t.inSig, t.objectPath == kSession ? kSession : QString());
        QVERIFY(!perform(*platform_, mode));
        QCOMPARE(logind_->calls(t.method, t.objectPath).size(), 1u);
    }

    void missingLogindFails_data() { addModes(); }
    void missingLogindFails() {
        QFETCH(QString, mode);
        logind_->stop();
        QVERIFY(!perform(*platform_, mode));
    }

    // A logind that never answers: the platform gives up after its timeout.
    void unansweredCallFails_data() { addModes(); }
    void unansweredCallFails() {
        QFETCH(QString, mode);
        const Target t = targetOf(mode);
        logind_->addMethod(t.interface, t.method, t.inSig, "", kHang, t.objectPath == kSession ? kSession : QString());
        platform_->setReplyTimeout(kShortTimeoutMs);
        QVERIFY(!perform(*platform_, mode));
    }

    // The own session asked for by pid: a refusal falls back to logind's
    // "auto" session; a logind that does not answer, or refuses both, locks
    // nothing and ends no session.
    void sessionLookupFails_data() {
        QTest::addColumn<bool>("byPidHangs");
        QTest::addColumn<bool>("autoRefused");
        QTest::addColumn<bool>("acts");
        QTest::newRow("by pid refused: the auto session") << false << false << true;
        QTest::newRow("by pid refused, auto refused") << false << true << false;
        QTest::newRow("no answer") << true << false << false;
    }
    void sessionLookupFails() {
        QFETCH(bool, byPidHangs);
        QFETCH(bool, autoRefused);
        QFETCH(bool, acts);
        logind_->mock("AddSession", {QStringLiteral("auto"), QStringLiteral("seat0"), 1000u, "auto", true});
        const QString autoSession = "/org/freedesktop/login1/session/auto";
        if (byPidHangs)
            logind_->addMethod(kManager, "GetSessionByPID", "u", "o", kHang);
        else
            logind_->refuse(kManager, "GetSessionByPID", "u");
        if (autoRefused) logind_->refuse(kManager, "GetSession", "s");
        platform_->setReplyTimeout(kShortTimeoutMs);
        QCOMPARE(perform(*platform_, "Computer Sperren"), acts);
        QCOMPARE(perform(*platform_, "Abmelden"), acts);
        QCOMPARE(logind_->calls("Lock", autoSession).size(), acts ? 1u : 0u);
        QCOMPARE(logind_->calls("Terminate", autoSession).size(), acts ? 1u : 0u);
        QVERIFY(logind_->calls("Lock", kSession).empty());
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    void sessionFallsBackToAuto() {
        logind_.reset();
        logind_ = DBusMock::logind(false);
        logind_->mock("AddSession", {QStringLiteral("auto"), QStringLiteral("seat0"), 1000u, "auto", true});
        QVERIFY(perform(*platform_, "Computer Sperren"));
        QCOMPARE(logind_->calls("GetSession"), std::vector<QVariantList>{QVariantList{"auto"}});
        QCOMPARE(logind_->calls("Lock", "/org/freedesktop/login1/session/auto").size(), 1u);
        QVERIFY(logind_->calls("Lock", kSession).empty());
    }

    void noSessionNoLock() {
        logind_.reset();
        logind_ = DBusMock::logind(false);  // "auto" names no session object
        QVERIFY(!perform(*platform_, "Computer Sperren"));
        QVERIFY(!perform(*platform_, "Abmelden"));
        QVERIFY(logind_->calls("Lock", kSession).empty());
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // Only the exact command lines of the table mean anything.
    void otherCommandLinesStartNothing_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("other delay") << "shutdown.exe -s -t 1";
        QTest::newRow("upper case") << "SHUTDOWN.EXE -s -t 0";
        QTest::newRow("leading blank") << " shutdown.exe -s -t 0";
        QTest::newRow("trailing blank") << "shutdown.exe -l ";
        QTest::newRow("lock with blank") << "rundll32.exe user32.dll, LockWorkStation";
        QTest::newRow("program") << "notepad.exe";
        QTest::newRow("empty") << "";
    }
    void otherCommandLinesStartNothing() {
        QFETCH(QString, line);
        QVERIFY(!platform_->startSystemTool(line.toStdString(), tarvix::WindowState::MinimizedFocus));
        QVERIFY(logind_->callNames().isEmpty());
        QVERIFY(logind_->callNames(kSession).isEmpty());
    }

    // "Abmelden": the desktop's session manager, without its dialog, and not logind.
    void logOutAsksDesktopFirst_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("inSig");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("GNOME") << "org.gnome.SessionManager"
                               << "/org/gnome/SessionManager"
                               << "org.gnome.SessionManager"
                               << "Logout"
                               << "u" << QVariantList{1u};
        QTest::newRow("Plasma 5.25+") << "org.kde.Shutdown"
                                      << "/Shutdown"
                                      << "org.kde.Shutdown"
                                      << "logout"
                                      << "" << QVariantList{};
        QTest::newRow("older Plasma") << "org.kde.ksmserver"
                                      << "/KSMServer"
                                      << "org.kde.KSMServerInterface"
                                      << "logout"
                                      << "iii" << QVariantList{0, 0, 0};
        QTest::newRow("Xfce") << "org.xfce.SessionManager"
                              << "/org/xfce/SessionManager"
                              << "org.xfce.Session.Manager"
                              << "Logout"
                              << "bb" << QVariantList{false, true};
    }
    void logOutAsksDesktopFirst() {
        QFETCH(QString, service);
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QString, inSig);
        QFETCH(QVariantList, args);
        auto desktop = DBusMock::service(DBusMock::Bus::Session, service, path, interface);
        desktop->addMethod(interface, method, inSig, "", "");
        QVERIFY(perform(*platform_, "Abmelden"));
        QCOMPARE(desktop->calls(method), std::vector<QVariantList>{args});
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // The same service on the system bus is no session manager of this desktop.
    void logOutIgnoresSessionManagerOnOtherBus() {
        auto elsewhere = DBusMock::service(
            DBusMock::Bus::System, "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager");
        elsewhere->addMethod("org.gnome.SessionManager", "Logout", "u", "", "");
        QVERIFY(perform(*platform_, "Abmelden"));
        QVERIFY(elsewhere->calls("Logout").empty());
        QCOMPARE(logind_->calls("Terminate", kSession).size(), 1u);
    }

    void logOutEndsSessionWhenDesktopRefuses() {
        auto gnome = DBusMock::service(DBusMock::Bus::Session,
                                       "org.gnome.SessionManager",
                                       "/org/gnome/SessionManager",
                                       "org.gnome.SessionManager");
        gnome->refuse("org.gnome.SessionManager", "Logout", "u");
        QVERIFY(perform(*platform_, "Abmelden"));
        QCOMPARE(gnome->calls("Logout").size(), 1u);
        QCOMPARE(logind_->calls("Terminate", kSession).size(), 1u);
    }

    // A session manager that does not answer is given up after the timeout,
    // and logind ends the session; when logind refuses as well, "Abmelden"
    // fails and the program says so.
    void logOutWhenDesktopFails_data() {
        QTest::addColumn<bool>("desktopHangs");
        QTest::addColumn<bool>("logindRefuses");
        QTest::newRow("desktop does not answer") << true << false;
        QTest::newRow("desktop and logind refuse") << false << true;
        QTest::newRow("desktop does not answer, logind refuses") << true << true;
    }
    void logOutWhenDesktopFails() {
        QFETCH(bool, desktopHangs);
        QFETCH(bool, logindRefuses);
        auto gnome = DBusMock::service(DBusMock::Bus::Session,
                                       "org.gnome.SessionManager",
                                       "/org/gnome/SessionManager",
                                       "org.gnome.SessionManager");
        if (desktopHangs)
            gnome->addMethod("org.gnome.SessionManager", "Logout", "u", "", kHang);
        else
            gnome->refuse("org.gnome.SessionManager", "Logout", "u");
        if (logindRefuses) logind_->refuse(kSessionInterface, "Terminate", "", kSession);
        platform_->setReplyTimeout(kShortTimeoutMs);
        QCOMPARE(perform(*platform_, "Abmelden"), !logindRefuses);
        QCOMPARE(logind_->calls("Terminate", kSession).size(), 1u);
    }

    void keepAwakeHoldsIdleInhibitor() {
        QVERIFY(inhibitorsOf(*logind_).isEmpty());
        platform_->keepAwake(true);
        platform_->keepAwake(true);  // a second start of the run holds no second one
        QTRY_VERIFY(platform_->keepingAwake());
        const QVariantList expected{QStringList{"idle", "Tarvix", "Ein geplanter Vorgang wartet", "block"}};
        QCOMPARE(inhibitorsOf(*logind_), expected);
        platform_->keepAwake(false);
        QVERIFY(!platform_->keepingAwake());
        QTRY_VERIFY(inhibitorsOf(*logind_).isEmpty());
    }

    // A program started during the wait must not hold the inhibitor on.
    void startedProgramDoesNotInheritInhibitor() {
        QTemporaryDir dir;
        const QString stub = dir.filePath("wait");
        const QString pidFile = dir.filePath("pid");
        {
            QFile f(stub);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho $$ > \"$1\"\nexec sleep 60\n");
        }
        QVERIFY(QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        platform_->keepAwake(true);
        QTRY_VERIFY(platform_->keepingAwake());
        QCOMPARE(inhibitorsOf(*logind_).size(), 1);
        QVERIFY(platform_->startProcess(
            tarvix::linux::quoteWord(stub.toStdString()) + " " + tarvix::linux::quoteWord(pidFile.toStdString()),
            tarvix::WindowState::NormalFocus));
        QTRY_VERIFY(QFile(pidFile).size() > 0);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        struct Ender {
            pid_t pid;
            ~Ender() {
                if (pid > 0) ::kill(pid, SIGTERM);
            }
        } child{f.readAll().trimmed().toInt()};
        QVERIFY(child.pid > 0);
        platform_->keepAwake(false);
        QTRY_VERIFY(inhibitorsOf(*logind_).isEmpty());
    }

    void keepAwakeWithoutLogindHoldsNothing() {
        logind_->stop();
        platform_->keepAwake(true);
        QTRY_VERIFY(platform_->inhibitors().settled());
        QVERIFY(!platform_->keepingAwake());
        platform_->keepAwake(false);
    }

    // A refused or unanswered inhibitor holds nothing, and a later try asks again.
    void keepAwakeWhenLogindFails_data() {
        QTest::addColumn<bool>("hangs");
        QTest::newRow("refused") << false;
        QTest::newRow("no answer") << true;
    }
    void keepAwakeWhenLogindFails() {
        QFETCH(bool, hangs);
        if (hangs)
            logind_->addMethod(kManager, "Inhibit", "ssss", "h", kHang);
        else
            logind_->refuse(kManager, "Inhibit", "ssss");
        platform_->setReplyTimeout(kShortTimeoutMs);
        platform_->keepAwake(true);
        QTRY_VERIFY(platform_->inhibitors().settled());
        QVERIFY(!platform_->keepingAwake());
        platform_->keepAwake(false);
        platform_->keepAwake(true);
        QTRY_VERIFY(platform_->inhibitors().settled());
        QVERIFY(!platform_->keepingAwake());
        QCOMPARE(logind_->calls("Inhibit").size(), 2u);
    }
};

TARVIX_LINUX_TEST_MAIN(PowerTest)
#include "power_test.moc"
