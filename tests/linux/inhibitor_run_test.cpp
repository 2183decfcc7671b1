// Staying awake during a run, through the whole program: the real windows and
// timers on the real Linux platform, against python3-dbusmock's logind on the
// private system bus and a desktop portal and power manager on the private
// session bus. A slow or silent service must not hold up the window or the
// run, and an inhibitor whose answer comes after the run has ended is given
// back at once.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app.hpp"
#include "bus_harness.hpp"
#include "linux_platform.hpp"
#include "shell.hpp"
#include "test_main.hpp"
#include "user_input.hpp"
#include "widgets.hpp"

namespace tarvix::test {
namespace {

const QString kWhy = "Ein geplanter Vorgang wartet";
const QString kPortal = "org.freedesktop.portal.Desktop";
const QString kPortalPath = "/org/freedesktop/portal/desktop";
const QString kPortalInhibit = "org.freedesktop.portal.Inhibit";
const QString kPm = "org.freedesktop.PowerManagement";
const QString kPmPath = "/org/freedesktop/PowerManagement/Inhibit";
const QString kPmInhibit = "org.freedesktop.PowerManagement.Inhibit";
constexpr quint32 kCookie = 7;
constexpr int kLateMs = 1500;
// Shorter than a late answer takes: to the platform, such a service is silent.
constexpr int kShortTimeoutMs = 500;

// How a desktop service behaves; a silent one answers late, after the
// platform has stopped waiting.
enum class Service { Missing, Answers, Refuses, Silent, Late };

QString waitOf(Service how) {
    return how == Service::Silent || how == Service::Late
               ? QStringLiteral("import time\ntime.sleep(%1)\n").arg(kLateMs / 1000.0)
               : QString();
}

const QVariantList kIdleInhibitor{QStringList{"idle", "Tarvix", kWhy, "block"}};

// logind whose Inhibit answers after delayMs (never when negative).
std::unique_ptr<DBusMock> logindAnsweringAfter(int delayMs) {
    auto logind = DBusMock::logind();
    const QDBusMessage r = logind->mock(
        "AddTemplate",
        {QStringLiteral(TARVIX_TEST_DIR "/late_logind_inhibit.py"), QVariantMap{{"InhibitDelayMs", delayMs}}});
    if (r.type() != QDBusMessage::ReplyMessage) qFatal("late Inhibit: %s", qPrintable(r.errorMessage()));
    return logind;
}

// The mocks log each call as it arrives, before its answer: true once a call
// whose line contains `call` has come since the log was `since` bytes long.
bool arrived(const QByteArray& call, qint64 since) {
    QFile log(QString::fromStdString(buses().dir() + "/dbusmock.log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(since)) return false;
    return log.readAll().contains(call);
}

qint64 logSize() {
    return QFileInfo(QString::fromStdString(buses().dir() + "/dbusmock.log")).size();
}

// Where the portal puts the request of this process for a token.
QString portalRequest(const QString& token) {
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace('.', '_');
    return kPortalPath + "/request/" + sender + "/" + token;
}

std::unique_ptr<DBusMock> portal(Service how) {
    if (how == Service::Missing) return nullptr;
    auto m = DBusMock::service(DBusMock::Bus::Session, kPortal, kPortalPath, kPortalInhibit);
    if (how == Service::Refuses) {
        m->refuse(kPortalInhibit, "Inhibit", "sua{sv}");
        return m;
    }
    // Like the real portal, a request object named after the caller and its token.
    const QString answer = QStringLiteral(
                               "path = '%1' + args[2]['handle_token']\n"
                               "self.AddObject(path, 'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])\n"
                               "ret = path\n")
                               .arg(portalRequest(""));
    m->addMethod(kPortalInhibit, "Inhibit", "sua{sv}", "o", waitOf(how) + answer);
    return m;
}

std::unique_ptr<DBusMock> powerManager(Service how) {
    if (how == Service::Missing) return nullptr;
    auto m = DBusMock::service(DBusMock::Bus::Session, kPm, kPmPath, kPmInhibit);
    if (how == Service::Refuses)
        m->refuse(kPmInhibit, "Inhibit", "ss");
    else
        m->addMethod(kPmInhibit, "Inhibit", "ss", "u", waitOf(how) + QStringLiteral("ret = %1").arg(kCookie));
    m->addMethod(kPmInhibit, "UnInhibit", "u", "", "");
    return m;
}

// The program as main() makes it, on the real platform.
struct Program {
    freedesktop::LinuxPlatform platform;
    App app{platform};
    qt::Shell shell{app};

    Program() {
        platform.setModalHost(&shell);
        shell.start();
    }
    ~Program() { platform.setModalHost(nullptr); }

    QWidget* widget(std::string_view name) const {
        qt::FormWidget* w = shell.window(WindowId::Main);
        return w ? w->control(mainWindow().rowOf(name)) : nullptr;
    }
    QString status() const {
        auto* label = qobject_cast<qt::LabelWidget*>(widget("Label5"));
        return label ? label->text() : QString();
    }
    // Past the splash, a countdown of "Neustart" of one digit in `field` set
    // and started by the user.
    bool startCountdown(std::string_view field, const QString& digit) {
        if (!QTest::qWaitFor([&] { return widget("cmd_start") != nullptr; }, 5000)) return false;
        chooseByKeys(qobject_cast<QComboBox*>(widget("cmbmodus")), "Neustart");
        typeOver(qobject_cast<QLineEdit*>(widget(field)), digit);
        QTest::mouseClick(widget("cmd_start"), Qt::LeftButton);
        return true;
    }
    void stop() { QTest::mouseClick(widget("cmd_stop"), Qt::LeftButton); }
};

}  // namespace

class InhibitorRunTest : public QObject {
    Q_OBJECT
private slots:
    // The click returns at once; the status line moves each second, and the
    // run fires on time, while logind still owes its answer.
    void theRunGoesOnWhileLogindOwesItsAnswer_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("answers after 8 s") << 8000;
        QTest::newRow("never answers") << -1;
    }
    void theRunGoesOnWhileLogindOwesItsAnswer() {
        QFETCH(int, delayMs);
        const auto logind = logindAnsweringAfter(delayMs);
        Program p;
        QVERIFY(p.startCountdown("txtSek", "3"));
        QCOMPARE(p.status(), QString("Aktion wird gestartet"));
        QVERIFY(!p.platform.keepingAwake());

        QStringList seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (seen.isEmpty() || seen.back() != p.status()) seen << p.status();
        });
        watch.start(20);
        // Ends with this test, so that it cannot reach into the next one.
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(-1);
        });
        guard.start(15000);
        QCOMPARE(p.shell.run(), 0);
        QVERIFY(!timedOut);
        QVERIFY(p.app.ended());
        const QStringList countdown{
            "Aktion wird gestartet", "Countdown: 00:00:02", "Countdown: 00:00:01", "Countdown: 00:00:00"};
        QCOMPARE(seen.mid(0, countdown.size()), countdown);
        QCOMPARE(logind->calls("Reboot").size(), 1u);
        // Still owed: the mock holds its end of the inhibitor until it answers.
        QCOMPARE(logindInhibitors(*logind), kIdleInhibitor);
        // The answer that comes after the end is closed at once.
        if (delayMs >= 0) QTRY_VERIFY_WITH_TIMEOUT(logindInhibitors(*logind).isEmpty(), 15000);
    }

    // "Stoppen" works while the answers are on their way; each inhibitor whose
    // answer comes after the stop is given back as it comes.
    void aStopBeforeTheAnswerGivesTheLateInhibitorBack_data() {
        QTest::addColumn<int>("logindDelayMs");
        QTest::addColumn<Service>("portalIs");
        QTest::addColumn<Service>("pmIs");
        QTest::newRow("logind") << kLateMs << Service::Answers << Service::Missing;
        QTest::newRow("portal") << 0 << Service::Late << Service::Missing;
        QTest::newRow("power manager") << 0 << Service::Missing << Service::Late;
    }
    void aStopBeforeTheAnswerGivesTheLateInhibitorBack() {
        QFETCH(int, logindDelayMs);
        QFETCH(Service, portalIs);
        QFETCH(Service, pmIs);
        const auto logind = logindAnsweringAfter(logindDelayMs);
        const auto desktop = portal(portalIs);
        const auto pm = powerManager(pmIs);
        Program p;
        const qint64 since = logSize();
        QVERIFY(p.startCountdown("txtMin", "1"));
        // The power manager is asked once the portal has turned out missing.
        if (pm) QTRY_VERIFY(arrived(R"(Inhibit "Tarvix")", since));
        p.stop();
        QCOMPARE(p.status(), QString("Aktion gestoppt."));

        QTRY_VERIFY_WITH_TIMEOUT(p.platform.inhibitors().settled(), 10000);
        QTRY_VERIFY(logindInhibitors(*logind).isEmpty());
        if (desktop) QTRY_COMPARE(desktop->calls("Close", portalRequest("tarvix1")).size(), 1u);
        if (pm) QTRY_COMPARE(pm->calls("UnInhibit"), std::vector<QVariantList>{QVariantList{QVariant(kCookie)}});
        QVERIFY(!p.platform.keepingAwake());
        QVERIFY(!p.platform.inhibitors().desktopHeld());
        QVERIFY(logind->calls("Reboot").empty());
    }

    // While a run waits the desktop is asked as well: the portal (suspend
    // only), else the power manager. One that is missing, refuses or stays
    // silent changes nothing else: logind's inhibitor is held all the same.
    void theDesktopIsAskedAsWell_data() {
        QTest::addColumn<Service>("portalIs");
        QTest::addColumn<Service>("pmIs");
        QTest::addColumn<QString>("held");  // "portal", "pm" or ""
        QTest::newRow("portal") << Service::Answers << Service::Answers << "portal";
        QTest::newRow("no portal: power manager") << Service::Missing << Service::Answers << "pm";
        QTest::newRow("portal refuses: power manager") << Service::Refuses << Service::Answers << "pm";
        QTest::newRow("portal silent: power manager") << Service::Silent << Service::Answers << "pm";
        QTest::newRow("power manager refuses") << Service::Missing << Service::Refuses << "";
        QTest::newRow("power manager silent") << Service::Missing << Service::Silent << "";
        QTest::newRow("neither") << Service::Missing << Service::Missing << "";
    }
    void theDesktopIsAskedAsWell() {
        QFETCH(Service, portalIs);
        QFETCH(Service, pmIs);
        QFETCH(QString, held);
        const auto logind = DBusMock::logind();
        const auto desktop = portal(portalIs);
        const auto pm = powerManager(pmIs);
        Program p;
        p.platform.setReplyTimeout(kShortTimeoutMs);
        QVERIFY(p.startCountdown("txtMin", "1"));
        QTRY_VERIFY(p.platform.inhibitors().settled());

        QVERIFY(p.platform.keepingAwake());
        QCOMPARE(logindInhibitors(*logind), kIdleInhibitor);
        QCOMPARE(p.platform.inhibitors().desktopHeld(), !held.isEmpty());
        if (desktop) {
            const auto calls = desktop->calls("Inhibit");
            QCOMPARE(calls.size(), 1u);
            QCOMPARE(calls[0].value(0).toString(), QString());
            QCOMPARE(calls[0].value(1).toUInt(), 4u);
            const QVariantMap options = qdbus_cast<QVariantMap>(calls[0].value(2));
            QCOMPARE(options.value("reason").toString(), kWhy);
        }
        if (pm) {
            const std::vector<QVariantList> asked = held == "portal"
                                                        ? std::vector<QVariantList>{}
                                                        : std::vector<QVariantList>{QVariantList{"Tarvix", kWhy}};
            QCOMPARE(pm->calls("Inhibit"), asked);
        }
        QTRY_COMPARE(p.status(), QString("Countdown: 00:00:58"));

        p.stop();
        QCOMPARE(p.status(), QString("Aktion gestoppt."));
        QVERIFY(!p.platform.keepingAwake());
        QVERIFY(!p.platform.inhibitors().desktopHeld());
        QTRY_VERIFY(logindInhibitors(*logind).isEmpty());
        // A request the portal answered after the platform had stopped waiting ends too.
        if (held == "portal" || portalIs == Service::Silent)
            QTRY_COMPARE(desktop->calls("Close", portalRequest("tarvix1")).size(), 1u);
        if (held == "pm")
            QTRY_COMPARE(pm->calls("UnInhibit"), std::vector<QVariantList>{QVariantList{QVariant(kCookie)}});
        QVERIFY(logind->calls("Reboot").empty());
    }
};

}  // namespace tarvix::test

TARVIX_LINUX_TEST_MAIN(tarvix::test::InhibitorRunTest)
#include "inhibitor_run_test.moc"
