// The power actions as the Linux platform carries them out, against
// python3-dbusmock's logind and desktop session managers on the test's
// private buses: which call each kind makes (the desktop's session manager
// first for the ones that end the session), what each answer (or silence)
// becomes, and whether an action is possible. Nothing here can reach a real
// logind.
#include <signal.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <mutex>

#include "command_words.hpp"
#include "dbus_caller.hpp"
#include "linux_platform.hpp"
#include "test_main.hpp"

using tarvix::Performed;
using tarvix::Possible;
using tarvix::PowerKind;
using tarvix::test::DBusMock;
Q_DECLARE_METATYPE(PowerKind)
Q_DECLARE_METATYPE(Performed)
Q_DECLARE_METATYPE(Possible)

namespace {

const QString kManager = tarvix::test::kLogindManager;
const QString kManagerPath = tarvix::test::kLogindPath;
const QString kSession = tarvix::test::kLogindSession;
const QString kSessionInterface = tarvix::test::kLogindSessionInterface;
const QString kGnome = "org.gnome.SessionManager";

// Where each kind's call lands: logind's manager or the own session, and the
// Can* method asked before a run (empty: none is asked).
struct Row {
    const char* name;
    PowerKind kind;
    QString objectPath, interface, method, inSig, can;
};

const Row kRows[] = {
    {"PowerOff", PowerKind::PowerOff, kManagerPath, kManager, "PowerOff", "b", "CanPowerOff"},
    {"Restart", PowerKind::Restart, kManagerPath, kManager, "Reboot", "b", "CanReboot"},
    // Without a desktop session manager, logind ends the session.
    {"LogOff", PowerKind::LogOff, kSession, kSessionInterface, "Terminate", "", ""},
    {"Standby", PowerKind::Standby, kManagerPath, kManager, "Suspend", "b", "CanSuspend"},
    {"Hibernate", PowerKind::Hibernate, kManagerPath, kManager, "Hibernate", "b", "CanHibernate"},
    {"Lock", PowerKind::Lock, kSession, kSessionInterface, "Lock", "", ""},
};

// A method body that answers long after the platform has stopped waiting.
const QString kHang = "import time\ntime.sleep(1.5)";
constexpr int kShortTimeoutMs = 200;

const QStringList kPowerMethods = {"PowerOff", "Reboot", "Suspend", "Hibernate", "HybridSleep", "SuspendThenHibernate"};

QString onObject(const Row& r) {
    return r.objectPath == kSession ? kSession : QString();
}

void addKinds() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) QTest::newRow(kRows[i].name) << i;
}

std::unique_ptr<DBusMock> sessionManager(const QString& service) {
    const bool gnome = service == kGnome;
    return DBusMock::service(DBusMock::Bus::Session,
                             service,
                             gnome                           ? "/org/gnome/SessionManager"
                             : service == "org.kde.Shutdown" ? "/Shutdown"
                                                             : "/KSMServer",
                             gnome                           ? kGnome
                             : service == "org.kde.Shutdown" ? "org.kde.Shutdown"
                                                             : "org.kde.KSMServerInterface");
}

// A desktop session manager and its calls for power-off and restart, each
// without the desktop's own confirmation.
struct DesktopEnd {
    const char* name;
    QString service, path, interface;
    QString offMethod, offSig;
    QVariantList offArgs;
    QString restartMethod, restartSig;
    QVariantList restartArgs;
};

const DesktopEnd kDesktopEnds[] = {
    {"GNOME", kGnome, "/org/gnome/SessionManager", kGnome, "RequestShutdown", "", {}, "RequestReboot", "", {}},
    {"Plasma 5.25+",
     "org.kde.Shutdown",
     "/Shutdown",
     "org.kde.Shutdown",
     "logoutAndShutdown",
     "",
     {},
     "logoutAndReboot",
     "",
     {}},
    // confirm no, type halt (2) or reboot (1), mode schedule.
    {"older Plasma",
     "org.kde.ksmserver",
     "/KSMServer",
     "org.kde.KSMServerInterface",
     "logout",
     "iii",
     {0, 2, 0},
     "logout",
     "iii",
     {0, 1, 0}},
    // allow_save true.
    {"Xfce",
     "org.xfce.SessionManager",
     "/org/xfce/SessionManager",
     "org.xfce.Session.Manager",
     "Shutdown",
     "b",
     {true},
     "Restart",
     "b",
     {true}},
};

enum class Answer { Accepts, Refuses, Silent };

// What the program writes to standard error while a case runs, by category;
// still written through, for whoever reads the test's log.
class LogCapture {
public:
    LogCapture() {
        std::lock_guard lock(mutex());
        lines().clear();
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList in(const char* category) const {
        std::lock_guard lock(mutex());
        QStringList out;
        for (const auto& [c, text] : lines())
            if (c == QLatin1String(category)) out << text;
        return out;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        {
            std::lock_guard lock(mutex());
            lines().emplace_back(QString::fromLatin1(context.category ? context.category : ""), text);
        }
        if (previous()) previous()(type, context, text);
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::pair<QString, QString>>& lines() {
        static std::vector<std::pair<QString, QString>> l;
        return l;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler h = nullptr;
        return h;
    }
};

// A failure the user meets as a box (or not at all), and the lines its
// reason leaves in the log: each line's words all stand in exactly one line
// of the category, and the category has no other.
struct LogCase {
    const char* name;
    const char* category;
    std::function<void(DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform)> act;
    std::vector<QStringList> lines;
};

const QString kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";

const LogCase kLogCases[] = {
    {"logind refuses to power off",
     "tarvix.power",
     [](DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform) {
         logind.refuse(kManager, "PowerOff", "b");
         QCOMPARE(platform.perform(PowerKind::PowerOff), Performed::Refused);
     },
     {{kManager + ".PowerOff", kAccessDenied, "Zugriff verweigert"}}},
    {"logind does not answer a suspend",
     "tarvix.power",
     [](DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform) {
         logind.addMethod(kManager, "Suspend", "b", "", kHang);
         platform.setReplyTimeout(kShortTimeoutMs);
         QCOMPARE(platform.perform(PowerKind::Standby), Performed::NoAnswer);
     },
     {{kManager + ".Suspend", "org.freedesktop.DBus.Error.NoReply"}}},
    {"no logind on the bus",
     "tarvix.power",
     [](DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform) {
         logind.stop();
         QCOMPARE(platform.perform(PowerKind::Hibernate), Performed::Refused);
     },
     {{kManager + ".Hibernate", "org.freedesktop.DBus.Error.ServiceUnknown"}}},
    {"logind knows no session to lock",
     "tarvix.power",
     [](DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform) {
         logind.refuse(kManager, "GetSessionByPID", "u");
         logind.refuse(kManager, "GetSession", "s");
         QCOMPARE(platform.perform(PowerKind::Lock), Performed::Refused);
     },
     {{kManager + ".GetSessionByPID", kAccessDenied},
      {kManager + ".GetSession ", kAccessDenied},
      {"no session", "Lock"}}},
    {"the session refuses to lock",
     "tarvix.power",
     [](DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform) {
         logind.refuse(kSessionInterface, "Lock", "", kSession);
         QCOMPARE(platform.perform(PowerKind::Lock), Performed::Refused);
     },
     {{kSessionInterface + ".Lock", kSession, kAccessDenied}}},
    {"logind refuses the idle inhibitor",
     "tarvix.power",
     [](DBusMock& logind, tarvix::freedesktop::LinuxPlatform& platform) {
         logind.refuse(kManager, "Inhibit", "ssss");
         platform.keepAwake(true);
         QTRY_VERIFY(platform.inhibitors().settled());
         QVERIFY(!platform.inhibitors().idleHeld());
         platform.keepAwake(false);
     },
     {{kManager + ".Inhibit", kAccessDenied}}},
    {"the desktop keeps its session",
     "tarvix.desktop",
     [](DBusMock&, tarvix::freedesktop::LinuxPlatform& platform) {
         auto gnome = sessionManager(kGnome);
         gnome->refuse(kGnome, "Logout", "u");
         QCOMPARE(platform.perform(PowerKind::LogOff), Performed::Refused);
     },
     {{kGnome + ".Logout", kAccessDenied}}},
    {"the desktop does not answer a restart",
     "tarvix.desktop",
     [](DBusMock&, tarvix::freedesktop::LinuxPlatform& platform) {
         auto gnome = sessionManager(kGnome);
         gnome->addMethod(kGnome, "RequestReboot", "", "", kHang);
         platform.setReplyTimeout(kShortTimeoutMs);
         QCOMPARE(platform.perform(PowerKind::Restart), Performed::Refused);
     },
     {{kGnome + ".RequestReboot", "org.freedesktop.DBus.Error.NoReply"}}},
    {"a program that is not there",
     "tarvix.process",
     [](DBusMock&, tarvix::freedesktop::LinuxPlatform& platform) {
         QVERIFY(!platform.startProgram("/nonexistent/tarvix-no-such-program --x"));
     },
     {{"/nonexistent/tarvix-no-such-program", "could not be started"}}},
    {"a program not on PATH",
     "tarvix.process",
     [](DBusMock&, tarvix::freedesktop::LinuxPlatform& platform) {
         QVERIFY(!platform.startProgram("tarvix-no-such-program"));
     },
     {{"tarvix-no-such-program", "PATH"}}},
};

}  // namespace

class PowerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DBusMock> logind_;
    std::unique_ptr<tarvix::freedesktop::LinuxPlatform> platform_;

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

    // Blocking calls whose answers come at once, one after another, as the
    // bus daemon gives them: each returns. An answer that arrives before the
    // wait for it has begun is not lost (the wait would never end).
    void quickAnswersAreNeverMissed() {
        const tarvix::freedesktop::DBusCaller bus(QDBusConnection::sessionBus(),
                                                  tarvix::freedesktop::LinuxPlatform::kDefaultReplyTimeoutMs);
        for (int i = 0; i < 5000; ++i) QVERIFY(bus.hasOwner(QStringLiteral("org.freedesktop.DBus")));
    }

    void init() {
        logind_ = DBusMock::logind();
        platform_ = std::make_unique<tarvix::freedesktop::LinuxPlatform>();
    }

    void cleanup() {
        platform_.reset();
        logind_.reset();
    }

    // One row per kind: exactly one call, interactive where logind takes the
    // flag, on the own session for the session actions, and nothing else.
    void eachKindCallsItsLogindMethod_data() { addKinds(); }
    void eachKindCallsItsLogindMethod() {
        QFETCH(int, row);
        const Row& r = kRows[row];
        QCOMPARE(platform_->perform(r.kind), Performed::Accepted);

        const auto calls = logind_->calls(r.method, r.objectPath);
        QCOMPARE(calls.size(), 1u);
        if (r.interface == kManager) {
            QCOMPARE(calls[0], QVariantList{true});
        } else {
            QVERIFY(calls[0].isEmpty());
            const auto byPid = logind_->calls("GetSessionByPID");
            QCOMPARE(byPid.size(), 1u);
            QCOMPARE(byPid[0].value(0).toUInt(), static_cast<quint32>(::getpid()));
        }
        for (const QString& m : kPowerMethods)
            if (m != r.method) QVERIFY2(logind_->calls(m).empty(), qPrintable(m));
        for (const QString& m : {QStringLiteral("Lock"), QStringLiteral("Terminate")})
            if (m != r.method) QVERIFY2(logind_->calls(m, kSession).empty(), qPrintable(m));
    }

    // polkit or logind saying no, Suspend and Hibernate included: Refused, so
    // the user hears of it.
    void refusedCallIsRefused_data() { addKinds(); }
    void refusedCallIsRefused() {
        QFETCH(int, row);
        const Row& r = kRows[row];
        logind_->refuse(r.interface, r.method, r.inSig, onObject(r));
        QCOMPARE(platform_->perform(r.kind), Performed::Refused);
        QCOMPARE(logind_->calls(r.method, r.objectPath).size(), 1u);
    }

    void missingLogindIsRefused_data() { addKinds(); }
    void missingLogindIsRefused() {
        QFETCH(int, row);
        logind_->stop();
        QCOMPARE(platform_->perform(kRows[row].kind), Performed::Refused);
    }

    // A logind that takes the call but does not answer in time may still act
    // on it: NoAnswer, not a refusal.
    void unansweredCallIsNoAnswer_data() { addKinds(); }
    void unansweredCallIsNoAnswer() {
        QFETCH(int, row);
        const Row& r = kRows[row];
        logind_->addMethod(r.interface, r.method, r.inSig, "", kHang, onObject(r));
        platform_->setReplyTimeout(kShortTimeoutMs);
        QCOMPARE(platform_->perform(r.kind), Performed::NoAnswer);
        QCOMPARE(logind_->calls(r.method, r.objectPath).size(), 1u);
    }

    // The own session asked for by pid: a refusal falls back to logind's
    // "auto" session; a logind that does not answer, or refuses both, locks
    // nothing and ends no session, which is a refusal: nothing was asked of it.
    void sessionLookupFails_data() {
        QTest::addColumn<bool>("byPidHangs");
        QTest::addColumn<bool>("autoRefused");
        QTest::addColumn<Performed>("result");
        QTest::newRow("by pid refused: the auto session") << false << false << Performed::Accepted;
        QTest::newRow("by pid refused, auto refused") << false << true << Performed::Refused;
        QTest::newRow("no answer") << true << false << Performed::Refused;
    }
    void sessionLookupFails() {
        QFETCH(bool, byPidHangs);
        QFETCH(bool, autoRefused);
        QFETCH(Performed, result);
        logind_->mock("AddSession", {QStringLiteral("auto"), QStringLiteral("seat0"), 1000u, "auto", true});
        const QString autoSession = "/org/freedesktop/login1/session/auto";
        if (byPidHangs)
            logind_->addMethod(kManager, "GetSessionByPID", "u", "o", kHang);
        else
            logind_->refuse(kManager, "GetSessionByPID", "u");
        if (autoRefused) logind_->refuse(kManager, "GetSession", "s");
        platform_->setReplyTimeout(kShortTimeoutMs);
        QCOMPARE(platform_->perform(PowerKind::Lock), result);
        QCOMPARE(platform_->perform(PowerKind::LogOff), result);
        const std::size_t acted = result == Performed::Accepted ? 1u : 0u;
        QCOMPARE(logind_->calls("Lock", autoSession).size(), acted);
        QCOMPARE(logind_->calls("Terminate", autoSession).size(), acted);
        QVERIFY(logind_->calls("Lock", kSession).empty());
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    void sessionFallsBackToAuto() {
        logind_.reset();
        logind_ = DBusMock::logind(false);
        logind_->mock("AddSession", {QStringLiteral("auto"), QStringLiteral("seat0"), 1000u, "auto", true});
        QCOMPARE(platform_->perform(PowerKind::Lock), Performed::Accepted);
        QCOMPARE(logind_->calls("GetSession"), std::vector<QVariantList>{QVariantList{"auto"}});
        QCOMPARE(logind_->calls("Lock", "/org/freedesktop/login1/session/auto").size(), 1u);
        QVERIFY(logind_->calls("Lock", kSession).empty());
    }

    void noSessionNoLock() {
        logind_.reset();
        logind_ = DBusMock::logind(false);  // "auto" names no session object
        QCOMPARE(platform_->perform(PowerKind::Lock), Performed::Refused);
        QCOMPARE(platform_->perform(PowerKind::LogOff), Performed::Refused);
        QVERIFY(logind_->calls("Lock", kSession).empty());
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // --- whether an action is possible ---

    // Every answer logind's Can* methods know, one it does not, an error and
    // silence, for each kind that logind is asked about.
    void canPerformFollowsLogind_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("body");  // "": refused; "hang": no answer in time
        QTest::addColumn<Possible>("possible");
        const std::pair<const char*, std::pair<QString, Possible>> answers[] = {
            {"yes", {"ret = 'yes'", Possible::Yes}},
            {"challenge", {"ret = 'challenge'", Possible::Yes}},
            {"no", {"ret = 'no'", Possible::No}},
            {"na", {"ret = 'na'", Possible::No}},
            {"other word", {"ret = 'perhaps'", Possible::Unknown}},
            {"refused", {"", Possible::Unknown}},
            {"silent", {"hang", Possible::Unknown}},
        };
        for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
            if (kRows[i].can.isEmpty()) continue;
            for (const auto& [name, answer] : answers)
                QTest::newRow((std::string(kRows[i].name) + " " + name).c_str()) << i << answer.first << answer.second;
        }
    }
    void canPerformFollowsLogind() {
        QFETCH(int, row);
        QFETCH(QString, body);
        QFETCH(Possible, possible);
        const Row& r = kRows[row];
        if (body.isEmpty())
            logind_->refuse(kManager, r.can, "");
        else
            logind_->addMethod(kManager, r.can, "", "s", body == "hang" ? kHang + "\nret = 'no'" : body);
        // Silent: the late answer is "no", so a platform that waited for it
        // beyond its half second would say No.
        QCOMPARE(platform_->canPerform(r.kind), possible);
        QCOMPARE(logind_->calls(r.can).size(), 1u);
        for (const QString& m : kPowerMethods) QVERIFY2(logind_->calls(m).empty(), qPrintable(m));
    }

    void canPerformWithoutLogindIsUnknown_data() { addKinds(); }
    void canPerformWithoutLogindIsUnknown() {
        QFETCH(int, row);
        logind_->stop();
        QCOMPARE(platform_->canPerform(kRows[row].kind), Possible::Unknown);
    }

    // Logging off and locking have no Can* of logind: nothing is asked.
    void logOffAndLockAreNotAskedAbout() {
        QCOMPARE(platform_->canPerform(PowerKind::LogOff), Possible::Unknown);
        QCOMPARE(platform_->canPerform(PowerKind::Lock), Possible::Unknown);
        QVERIFY(logind_->callNames().isEmpty());
        QVERIFY(logind_->callNames(kSession).isEmpty());
    }

    // --- logging off through the desktop ---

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
        QCOMPARE(platform_->perform(PowerKind::LogOff), Performed::Accepted);
        QCOMPARE(desktop->calls(method), std::vector<QVariantList>{args});
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // The same service on the system bus is no session manager of this desktop.
    void logOutIgnoresSessionManagerOnOtherBus() {
        auto elsewhere = DBusMock::service(
            DBusMock::Bus::System, "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager");
        elsewhere->addMethod("org.gnome.SessionManager", "Logout", "u", "", "");
        QCOMPARE(platform_->perform(PowerKind::LogOff), Performed::Accepted);
        QVERIFY(elsewhere->calls("Logout").empty());
        QCOMPARE(logind_->calls("Terminate", kSession).size(), 1u);
    }

    // A session manager that is there and says no (the user kept unsaved
    // work) or says nothing has given its answer: the session is not ended by
    // force, and the user hears that the logout did not start.
    void logOutNeverForcesWhatTheDesktopRefused_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("inSig");
        QTest::addColumn<bool>("hangs");
        QTest::newRow("GNOME refuses") << kGnome << "Logout"
                                       << "u" << false;
        QTest::newRow("GNOME is silent") << kGnome << "Logout"
                                         << "u" << true;
        QTest::newRow("Plasma refuses") << "org.kde.Shutdown"
                                        << "logout"
                                        << "" << false;
        QTest::newRow("Plasma is silent") << "org.kde.Shutdown"
                                          << "logout"
                                          << "" << true;
        QTest::newRow("older Plasma refuses") << "org.kde.ksmserver"
                                              << "logout"
                                              << "iii" << false;
        QTest::newRow("older Plasma is silent") << "org.kde.ksmserver"
                                                << "logout"
                                                << "iii" << true;
    }
    void logOutNeverForcesWhatTheDesktopRefused() {
        QFETCH(QString, service);
        QFETCH(QString, method);
        QFETCH(QString, inSig);
        QFETCH(bool, hangs);
        auto desktop = sessionManager(service);
        const QString interface = service == kGnome               ? kGnome
                                  : service == "org.kde.Shutdown" ? "org.kde.Shutdown"
                                                                  : "org.kde.KSMServerInterface";
        if (hangs)
            desktop->addMethod(interface, method, inSig, "", kHang);
        else
            desktop->refuse(interface, method, inSig);
        platform_->setReplyTimeout(kShortTimeoutMs);
        QCOMPARE(platform_->perform(PowerKind::LogOff), Performed::Refused);
        QCOMPARE(desktop->calls(method).size(), 1u);
        QVERIFY(logind_->calls("Terminate", kSession).empty());
        QVERIFY(logind_->calls("GetSessionByPID").empty());
    }

    // Plasma 5.27 owns both of its names; one that does not know the call
    // leaves it to the next.
    void logOutPassesOverAManagerThatDoesNotKnowTheCall() {
        auto shutdown = sessionManager("org.kde.Shutdown");  // no logout method
        auto ksmserver = sessionManager("org.kde.ksmserver");
        ksmserver->addMethod("org.kde.KSMServerInterface", "logout", "iii", "", "");
        QCOMPARE(platform_->perform(PowerKind::LogOff), Performed::Accepted);
        QCOMPARE(ksmserver->calls("logout").size(), 1u);
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // A name owned by something that understands none of the calls is still
    // no leave to end the session by force.
    void logOutWithOnlyAManagerThatDoesNotKnowTheCallIsRefused() {
        auto shutdown = sessionManager("org.kde.Shutdown");
        QCOMPARE(platform_->perform(PowerKind::LogOff), Performed::Refused);
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // --- powering off and restarting through the desktop ---

    // "Herunterfahren" and "Neustart" where a session manager owns its name:
    // it is asked, without its dialog; it accepting is Accepted, refusing or
    // silence Refused; logind is never asked to power off or reboot.
    void powerOffAndRestartGoThroughTheDesktop_data() {
        QTest::addColumn<int>("desktop");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Performed>("result");
        const std::pair<const char*, std::pair<Answer, Performed>> answers[] = {
            {"accepts", {Answer::Accepts, Performed::Accepted}},
            {"refuses", {Answer::Refuses, Performed::Refused}},
            {"is silent", {Answer::Silent, Performed::Refused}},
        };
        for (int d = 0; d < static_cast<int>(std::size(kDesktopEnds)); ++d)
            for (bool restart : {false, true})
                for (const auto& [name, answer] : answers)
                    QTest::newRow(
                        (std::string(kDesktopEnds[d].name) + (restart ? " Neustart " : " Herunterfahren ") + name)
                            .c_str())
                        << d << restart << static_cast<int>(answer.first) << answer.second;
    }
    void powerOffAndRestartGoThroughTheDesktop() {
        QFETCH(int, desktop);
        QFETCH(bool, restart);
        QFETCH(int, answer);
        QFETCH(Performed, result);
        const DesktopEnd& d = kDesktopEnds[desktop];
        const QString method = restart ? d.restartMethod : d.offMethod;
        const QString sig = restart ? d.restartSig : d.offSig;
        auto manager = DBusMock::service(DBusMock::Bus::Session, d.service, d.path, d.interface);
        switch (static_cast<Answer>(answer)) {
            case Answer::Accepts:
                manager->addMethod(d.interface, method, sig, "", "");
                break;
            case Answer::Refuses:
                manager->refuse(d.interface, method, sig);
                break;
            case Answer::Silent:
                manager->addMethod(d.interface, method, sig, "", kHang);
                platform_->setReplyTimeout(kShortTimeoutMs);
                break;
        }
        QCOMPARE(platform_->perform(restart ? PowerKind::Restart : PowerKind::PowerOff), result);
        QCOMPARE(manager->calls(method), std::vector<QVariantList>{restart ? d.restartArgs : d.offArgs});
        for (const QString& m : kPowerMethods) QVERIFY2(logind_->calls(m).empty(), qPrintable(m));
        QVERIFY(logind_->calls("Terminate", kSession).empty());
    }

    // A name owned by something that knows none of the calls is no leave to
    // power off through logind either.
    void powerOffWithOnlyAManagerThatDoesNotKnowTheCallIsRefused() {
        auto shutdown = sessionManager("org.kde.Shutdown");
        QCOMPARE(platform_->perform(PowerKind::PowerOff), Performed::Refused);
        QCOMPARE(platform_->perform(PowerKind::Restart), Performed::Refused);
        for (const QString& m : kPowerMethods) QVERIFY2(logind_->calls(m).empty(), qPrintable(m));
    }

    // "Standby", "Ruhezustand" and "Computer Sperren" end no session: logind
    // alone, with a session manager there or not.
    void sleepAndLockIgnoreTheDesktop() {
        auto gnome = sessionManager(kGnome);
        for (const char* m : {"RequestShutdown", "RequestReboot"}) gnome->addMethod(kGnome, m, "", "", "");
        gnome->addMethod(kGnome, "Logout", "u", "", "");
        QCOMPARE(platform_->perform(PowerKind::Standby), Performed::Accepted);
        QCOMPARE(platform_->perform(PowerKind::Hibernate), Performed::Accepted);
        QCOMPARE(platform_->perform(PowerKind::Lock), Performed::Accepted);
        QCOMPARE(logind_->calls("Suspend").size(), 1u);
        QCOMPARE(logind_->calls("Hibernate").size(), 1u);
        QCOMPARE(logind_->calls("Lock", kSession).size(), 1u);
        QVERIFY(gnome->callNames().isEmpty());
    }

    void keepAwakeHoldsIdleInhibitor() {
        QVERIFY(logindInhibitors(*logind_).isEmpty());
        platform_->keepAwake(true);
        platform_->keepAwake(true);  // a second start of the run holds no second one
        QTRY_VERIFY(platform_->keepingAwake());
        const QVariantList expected{QStringList{"idle", "Tarvix", "Ein geplanter Vorgang wartet", "block"}};
        QCOMPARE(logindInhibitors(*logind_), expected);
        platform_->keepAwake(false);
        QVERIFY(!platform_->keepingAwake());
        QTRY_VERIFY(logindInhibitors(*logind_).isEmpty());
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
        QCOMPARE(logindInhibitors(*logind_).size(), 1);
        QVERIFY(platform_->startProgram(tarvix::freedesktop::quoteWord(stub.toStdString()) + " " +
                                        tarvix::freedesktop::quoteWord(pidFile.toStdString())));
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
        QTRY_VERIFY(logindInhibitors(*logind_).isEmpty());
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

    // --- why it failed, in the log ---

    void everyFailureIsLoggedOnceWithItsReason_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(std::size(kLogCases)); ++i) QTest::newRow(kLogCases[i].name) << i;
    }
    void everyFailureIsLoggedOnceWithItsReason() {
        QFETCH(int, row);
        const LogCase& c = kLogCases[row];
        QStringList logged;
        {
            const LogCapture capture;
            c.act(*logind_, *platform_);
            if (QTest::currentTestFailed()) return;
            logged = capture.in(c.category);
        }
        const QString all = logged.join(u'\n');
        for (const QStringList& words : c.lines) {
            const auto matches = std::count_if(logged.begin(), logged.end(), [&](const QString& line) {
                return std::all_of(words.begin(), words.end(), [&](const QString& w) { return line.contains(w); });
            });
            QVERIFY2(matches == 1, qPrintable(words.join(u' ') + QStringLiteral(" in:\n") + all));
        }
        QVERIFY2(logged.size() == static_cast<qsizetype>(c.lines.size()), qPrintable(all));
    }
};

TARVIX_LINUX_TEST_MAIN(PowerTest)
#include "power_test.moc"
