// The whole program as a user runs it: the real windows, the real timers and
// the real Linux platform, whose calls reach python3-dbusmock's logind and
// session managers on private buses. A short countdown must end in exactly
// one call and the end of the program, with a box where the system refused,
// did not answer, or said beforehand that the action is impossible.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app.hpp"
#include "bus_harness.hpp"
#include "harness.hpp"
#include "linux_platform.hpp"
#include "shell.hpp"
#include "test_main.hpp"
#include "user_input.hpp"

namespace tarvix::test {
namespace {

// A logind that is silent for far longer than the platform waits for it.
const QString kHang = "import time\ntime.sleep(5)";
// Waits, not measurements: an answer that comes, however loaded the machine,
// comes well within the first; the silent case waits the second.
constexpr int kAnswerTimeoutMs = 30000;
constexpr int kSilenceTimeoutMs = 300;
const QString kGnome = "org.gnome.SessionManager";

struct RunCase {
    const char* name;
    QString mode;
    // Sets up logind (and the desktop, kept in `others`) before the start.
    std::function<void(DBusMock& logind, std::vector<std::unique_ptr<DBusMock>>& others)> setUp;
    QString objectPath, method;  // the one call expected, on logind
    std::size_t calls;
    QString box;  // "": none
    bool runs;    // false: the start is refused and the window stays
    int replyTimeoutMs = kAnswerTimeoutMs;
};

const RunCase kCases[] = {
    {"Neustart", "Neustart", nullptr, kLogindPath, "Reboot", 1, "", true},
    {"Computer Sperren", "Computer Sperren", nullptr, kLogindSession, "Lock", 1, "", true},
    {"Standby refused",
     "Standby",
     [](DBusMock& l, auto&) { l.refuse(kLogindManager, "Suspend", "b"); },
     kLogindPath,
     "Suspend",
     1,
     "Die Aktion „Standby“ konnte nicht gestartet werden.",
     true},
    {"Ruhezustand refused",
     "Ruhezustand",
     [](DBusMock& l, auto&) { l.refuse(kLogindManager, "Hibernate", "b"); },
     kLogindPath,
     "Hibernate",
     1,
     "Die Aktion „Ruhezustand“ konnte nicht gestartet werden.",
     true},
    {"Standby unanswered",
     "Standby",
     [](DBusMock& l, auto&) { l.addMethod(kLogindManager, "Suspend", "b", "", kHang); },
     kLogindPath,
     "Suspend",
     1,
     "Das System hat auf die Aktion „Standby“ nicht geantwortet.",
     true,
     kSilenceTimeoutMs},
    {"Ruhezustand impossible",
     "Ruhezustand",
     [](DBusMock& l, auto&) { l.addMethod(kLogindManager, "CanHibernate", "", "s", "ret = 'na'"); },
     kLogindPath,
     "Hibernate",
     0,
     "Die Aktion „Ruhezustand“ ist auf diesem Computer nicht möglich.",
     false},
    {"Abmelden refused by GNOME",
     "Abmelden",
     [](DBusMock&, auto& others) {
         others.push_back(DBusMock::service(DBusMock::Bus::Session, kGnome, "/org/gnome/SessionManager", kGnome));
         others.back()->refuse(kGnome, "Logout", "u");
     },
     kLogindSession,
     "Terminate",
     0,
     "Die Aktion „Abmelden“ konnte nicht gestartet werden.",
     true},
    {"Abmelden without a desktop", "Abmelden", nullptr, kLogindSession, "Terminate", 1, "", true},
    // Power-off and restart ask the desktop first: a refusal is told and
    // never forced through logind; an acceptance leaves logind alone.
    {"Herunterfahren refused by Plasma",
     "Herunterfahren",
     [](DBusMock&, auto& others) {
         others.push_back(
             DBusMock::service(DBusMock::Bus::Session, "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown"));
         others.back()->refuse("org.kde.Shutdown", "logoutAndShutdown", "");
     },
     kLogindPath,
     "PowerOff",
     0,
     "Die Aktion „Herunterfahren“ konnte nicht gestartet werden.",
     true},
    {"Neustart through Xfce",
     "Neustart",
     [](DBusMock&, auto& others) {
         others.push_back(DBusMock::service(DBusMock::Bus::Session,
                                            "org.xfce.SessionManager",
                                            "/org/xfce/SessionManager",
                                            "org.xfce.Session.Manager"));
         others.back()->addMethod("org.xfce.Session.Manager", "Restart", "b", "", "");
     },
     kLogindPath,
     "Reboot",
     0,
     "",
     true},
};

}  // namespace

class LogindRunTest : public QObject {
    Q_OBJECT
private slots:
    void aCountdownEndsInOneCallAndTheEnd_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) QTest::newRow(kCases[i].name) << i;
    }

    void aCountdownEndsInOneCallAndTheEnd() {
        QFETCH(int, row);
        const RunCase& c = kCases[row];
        const auto logind = DBusMock::logind();
        std::vector<std::unique_ptr<DBusMock>> others;
        if (c.setUp) c.setUp(*logind, others);

        freedesktop::LinuxPlatform platform;
        platform.setReplyTimeout(c.replyTimeoutMs);
        // The mocks answer the question at once; a loaded machine must not
        // turn that into "unknown".
        platform.setCapabilityTimeout(5000);
        App app(platform);
        qt::Shell shell(app);
        platform.setModalHost(&shell);
        shell.start();
        MessageBoxes boxes(300);

        auto widget = [&](std::string_view name) {
            qt::FormWidget* w = shell.window(WindowId::Main);
            return w ? w->control(mainWindow().rowOf(name)) : nullptr;
        };
        // The splash gives way on its own timer; then the user sets 3 s and starts.
        QTRY_VERIFY_WITH_TIMEOUT(widget("cmd_start") != nullptr, 30000);
        chooseByKeys(qobject_cast<QComboBox*>(widget("cmbmodus")), c.mode);
        typeOver(qobject_cast<QLineEdit*>(widget("txtSek")), "3");
        QTest::mouseClick(widget("cmd_start"), Qt::LeftButton);
        QCOMPARE(app.main()->Timer1.enabled(), c.runs);
        QTimer close;
        if (!c.runs) {
            // At rest as after "Stoppen"; the user closes the window.
            QCOMPARE(app.main()->Label5.text(), std::string("Aktion gestoppt."));
            QVERIFY(widget("cmd_start")->isEnabled());
            close.setSingleShot(true);
            QObject::connect(&close, &QTimer::timeout, [&] { shell.window(WindowId::Main)->close(); });
            close.start(3500);
        }

        // Whenever the program waits inside a handler (for logind, or a box), its
        // windows show the core's state: "Stoppen" as the core has it.
        int looksWhileWaiting = 0, staleLooks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* stop = widget("cmd_stop");
            if (!app.busy() || !stop || !app.main()) return;
            ++looksWhileWaiting;
            if (stop->isEnabled() != app.main()->cmd_stop.enabled()) ++staleLooks;
        });
        look.start(20);

        // Timers of this case alone: one left over must not end the next case's loop.
        bool timedOut = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(-1);
        });
        // A few seconds unloaded; generous for a loaded machine.
        deadline.start(90000);
        const int result = shell.run();
        platform.setModalHost(nullptr);

        QVERIFY(!timedOut);
        QCOMPARE(result, 0);
        if (!c.box.isEmpty() && c.runs) QVERIFY(looksWhileWaiting > 0);
        QCOMPARE(staleLooks, 0);
        QVERIFY(app.ended());
        QCOMPARE(boxes.seen().size(), c.box.isEmpty() ? 0u : 1u);
        if (!c.box.isEmpty()) QCOMPARE(boxes.seen()[0].text, c.box);
        QCOMPARE(logind->calls(c.method, c.objectPath).size(), c.calls);
        // Every desktop service of the case was asked.
        for (const auto& other : others) QVERIFY2(!other->callNames().isEmpty(), qPrintable(other->name()));
        if (c.method != "Terminate") QVERIFY(logind->calls("Terminate", kLogindSession).empty());
        for (const QString other : {"PowerOff", "Reboot", "Suspend", "Hibernate"})
            if (other != c.method) QVERIFY2(logind->calls(other).empty(), qPrintable(other));
    }
};

}  // namespace tarvix::test

TARVIX_LINUX_TEST_MAIN(tarvix::test::LogindRunTest)
#include "logind_run_test.moc"
