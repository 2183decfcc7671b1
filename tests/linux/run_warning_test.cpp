// Every run is warned of before it acts, as the desktop's notification server
// sees it (python3-dbusmock's daemon on the private session bus): a run of a
// minute or less at its start, with its own time; and a run that logind says
// has woken from sleep (python3-dbusmock's logind on the private system bus)
// within a minute of its moment is warned again and held for that minute.
// The run's clock is the test's; the windows and their timers are real.
#include <QDBusConnection>
#include <QLineEdit>
#include <QTest>

#include "bus_harness.hpp"
#include "harness.hpp"
#include "test_main.hpp"
#include "user_input.hpp"
#include "widgets.hpp"

namespace tarvix::test {
namespace {

const QString kServer = QStringLiteral("org.freedesktop.Notifications");
const QString kServerPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kWaitMs = 5000;

std::unique_ptr<DBusMock> notificationServer() {
    return DBusMock::fromTemplate(DBusMock::Bus::Session,
                                  kServer,
                                  kServerPath,
                                  "notification_daemon",
                                  R"({"capabilities": "body actions icon-static"})");
}

}  // namespace

class RunWarningTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    std::unique_ptr<DBusMock> server_;

    QWidget* control(std::string_view name, int index = -1) { return p_->control(WindowId::Main, name, index); }
    QString status() { return qobject_cast<qt::LabelWidget*>(control("Label5"))->text(); }
    std::vector<QVariantList> notifies() { return server_->calls("Notify"); }
    void startCountdown(const QString& min, const QString& sek) {
        typeOver(qobject_cast<QLineEdit*>(control("txtMin")), min);
        typeOver(qobject_cast<QLineEdit*>(control("txtSek")), sek);
        QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
    }
    // n ticks of the run's timer, each a second on the run's clock.
    void ticks(int n) {
        for (int i = 0; i < n && !p_->app().ended(); ++i) QVERIFY(p_->tick(WindowId::Main, "Timer1"));
    }
    void emitFromServer(uint id, const QString& key) {
        const QDBusMessage r = server_->mock(
            "EmitSignal", {kServer, QStringLiteral("ActionInvoked"), QStringLiteral("us"), QVariantList{id, key}});
        QVERIFY2(r.type() == QDBusMessage::ReplyMessage, qPrintable(r.errorMessage()));
    }
    static void prepareForSleep(const DBusMock& sender, bool start) {
        const QDBusMessage r = sender.mock(
            "EmitSignal",
            {QString(kLogindManager), QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QVariantList{start}});
        QVERIFY2(r.type() == QDBusMessage::ReplyMessage, qPrintable(r.errorMessage()));
    }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        p_->platform.notificationsOnBus = true;
        p_->platform.ms = 0;  // the run's seconds pass only with the test's ticks
        server_ = notificationServer();
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() {
        p_.reset();
        server_.reset();
    }

    void aShortRunIsWarnedOnceAtItsStart_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("sek");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("body");
        QTest::newRow("0 s") << "0"
                             << "0" << 0 << "„Herunterfahren“ jetzt.";
        QTest::newRow("5 s") << "0"
                             << "5" << 5 << "„Herunterfahren“ in 5 Sekunden.";
        QTest::newRow("59 s") << "0"
                              << "59" << 59 << "„Herunterfahren“ in 59 Sekunden.";
        QTest::newRow("60 s") << "1"
                              << "0" << 60 << "„Herunterfahren“ in einer Minute.";
    }
    void aShortRunIsWarnedOnceAtItsStart() {
        QFETCH(QString, min);
        QFETCH(QString, sek);
        QFETCH(int, seconds);
        QFETCH(QString, body);
        startCountdown(min, sek);
        QTRY_COMPARE_WITH_TIMEOUT(notifies().size(), std::size_t{1}, kWaitMs);
        QCOMPARE(notifies().front()[4].toString(), body);
        QVERIFY(notifies().front()[5].toStringList().contains("cancel"));
        QCOMPARE(status(), QString("Aktion wird gestartet"));  // before the first tick

        // The timing stays: a countdown of n seconds acts on tick n + 1.
        ticks(seconds);
        QVERIFY(!p_->app().ended());
        QVERIFY(p_->platform.performed.empty());
        ticks(1);
        QTRY_VERIFY_WITH_TIMEOUT(p_->app().ended(), kWaitMs);
        QCOMPARE(p_->platform.performed.size(), std::size_t{1});
        QTRY_COMPARE_WITH_TIMEOUT(server_->calls("CloseNotification").size(), std::size_t{1}, kWaitMs);
        QCOMPARE(notifies().size(), std::size_t{1});  // warned once
    }

    void abbrechenStopsAShortRun() {
        startCountdown("0", "5");
        QTRY_COMPARE_WITH_TIMEOUT(notifies().size(), std::size_t{1}, kWaitMs);
        emitFromServer(1, "cancel");
        QTRY_VERIFY_WITH_TIMEOUT(!control("cmd_stop")->isEnabled(), kWaitMs);
        QCOMPARE(status(), QString("Aktion gestoppt."));
        ticks(0);
        QVERIFY(p_->platform.performed.empty());
    }

    void logindsWakeHoldsTheActionAMinuteWithAFreshWarning() {
        const auto logind = DBusMock::logind();
        p_->platform.wakeOnBus = true;
        startCountdown("1", "1");
        QVERIFY(p_->platform.listeningForWake());
        ticks(21);
        QCOMPARE(status(), QString("Countdown: 00:00:40"));
        QTRY_COMPARE_WITH_TIMEOUT(notifies().size(), std::size_t{1}, kWaitMs);

        // A short sleep that the run's clock does not show: only logind's word.
        prepareForSleep(*logind, true);
        prepareForSleep(*logind, false);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Countdown: 00:01:00"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(notifies().size(), std::size_t{2}, kWaitMs);
        QCOMPARE(notifies().back()[4].toString(), QString("„Herunterfahren“ in einer Minute."));
        ticks(59);
        QCOMPARE(status(), QString("Countdown: 00:00:01"));
        QVERIFY(p_->platform.performed.empty());
        ticks(1);
        QTRY_VERIFY_WITH_TIMEOUT(p_->app().ended(), kWaitMs);
        QCOMPARE(p_->platform.performed.size(), std::size_t{1});
    }

    void stoppenInTheHeldMinutePerformsNothing() {
        const auto logind = DBusMock::logind();
        p_->platform.wakeOnBus = true;
        startCountdown("1", "1");
        ticks(21);
        prepareForSleep(*logind, false);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Countdown: 00:01:00"), kWaitMs);
        ticks(30);
        QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
        QCOMPARE(status(), QString("Aktion gestoppt."));
        QVERIFY(!p_->platform.warning);
        QVERIFY(p_->platform.performed.empty());
    }

    void theWordOfAPeerThatIsNotLogindIsNotHeard() {
        const auto logind = DBusMock::logind();
        // Another peer with logind's path and interface, but not its name.
        const auto impostor = DBusMock::service(DBusMock::Bus::System,
                                                QStringLiteral("org.example.NotLogind"),
                                                QString(kLogindPath),
                                                QString(kLogindManager));
        p_->platform.wakeOnBus = true;
        startCountdown("1", "1");
        ticks(21);
        prepareForSleep(*impostor, false);
        prepareForSleep(*logind, true);  // going to sleep is no wake
        QTest::qWait(500);
        QCOMPARE(status(), QString("Countdown: 00:00:40"));
        QCOMPARE(notifies().size(), std::size_t{1});
        ticks(1);
        QCOMPARE(status(), QString("Countdown: 00:00:39"));
    }
};

}  // namespace tarvix::test

TARVIX_LINUX_TEST_MAIN(tarvix::test::RunWarningTest)
#include "run_warning_test.moc"
