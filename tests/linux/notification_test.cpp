// The warning a minute before the action, as the desktop's notification
// server sees it: python3-dbusmock's notification daemon on a private session
// bus, the real windows on their real timers. A countdown of 61 s warns on its
// first tick. "Abbrechen" chosen on the server stops the run as "Stoppen"
// does; a click on the notification brings the main window to the front;
// every end of the run withdraws the notification, also one the server
// answers late; without a server the run goes on and nobody is told.
#include <QDBusArgument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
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

std::unique_ptr<DBusMock> notificationServer(bool actions) {
    // The template's own capabilities, with "actions" added or not.
    const char* caps = actions ? "body actions icon-static" : "body icon-static";
    return DBusMock::fromTemplate(DBusMock::Bus::Session,
                                  kServer,
                                  kServerPath,
                                  "notification_daemon",
                                  std::string(R"({"capabilities": ")") + caps + "\"}");
}

// The server of late_notifications.py: it shows each notification at once
// and sends its id after delayMs.
std::unique_ptr<DBusMock> lateServer(int delayMs) {
    auto server = notificationServer(true);
    const QDBusMessage r = server->mock(
        "AddTemplate",
        {QStringLiteral(TARVIX_TEST_DIR "/late_notifications.py"), QVariantMap{{"NotifyDelayMs", delayMs}}});
    if (r.type() != QDBusMessage::ReplyMessage) qFatal("late Notify: %s", qPrintable(r.errorMessage()));
    return server;
}

// Each NotificationClosed the server sends, as a signal to wait for.
class ClosedSignals : public QObject {
    Q_OBJECT
public:
    ClosedSignals() {
        QDBusConnection::sessionBus().connect(
            kServer, kServerPath, kServer, "NotificationClosed", this, SLOT(closed(uint, uint)));
    }
signals:
    void seen(uint id);
private slots:
    void closed(uint id, uint /*reason*/) { emit seen(id); }
};

// The server's clicks as the program's connection hears them: a check that a
// click changed nothing waits for that click to have arrived, not for a time.
class ActionSignals : public QObject {
    Q_OBJECT
public:
    ActionSignals() {
        QDBusConnection::sessionBus().connect(
            kServer, kServerPath, kServer, "ActionInvoked", this, SLOT(invoked(uint, QString)));
    }
signals:
    void seen(uint id);
private slots:
    void invoked(uint id, const QString& /*key*/) { emit seen(id); }
};

// When the late answer comes: the run was stopped, has fired, still waits, or
// the user chose "Abbrechen" on the notification the server already shows.
enum class AnswerComes { AfterStop, AfterFiring, WhileWaiting, AfterAbbrechen };

}  // namespace

class NotificationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    std::unique_ptr<DBusMock> server_;

    QWidget* control(std::string_view name, int index = -1) { return p_->control(WindowId::Main, name, index); }
    QString status() { return qobject_cast<qt::LabelWidget*>(control("Label5"))->text(); }
    std::vector<bool> enabledWidgets() {
        std::vector<bool> out;
        for (std::size_t row = 0; row < mainWindow().controls.size(); ++row)
            if (QWidget* w = p_->window(WindowId::Main)->control(row)) out.push_back(w->isEnabled());
        return out;
    }
    // A countdown of 1 min 1 s, started with the mouse.
    void startCountdown() {
        typeOver(qobject_cast<QLineEdit*>(control("txtMin")), "1");
        typeOver(qobject_cast<QLineEdit*>(control("txtSek")), "1");
        QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
    }
    // One notification came; the template numbers them from 1.
    bool notified() {
        return waitFor([&] { return !server_->calls("Notify").empty(); }, kWaitMs) &&
               server_->calls("Notify").size() == 1;
    }
    static constexpr uint kFirstId = 1;
    std::vector<QVariantList> closes() { return server_->calls("CloseNotification"); }
    // The notifications a late server shows and nobody has closed.
    std::vector<uint> open() {
        const QDBusMessage r = server_->call(kServerPath, kServer, "OpenNotifications");
        std::vector<uint> out;
        if (r.type() != QDBusMessage::ReplyMessage) return out;
        const QDBusArgument a = r.arguments().constFirst().value<QDBusArgument>();
        a.beginArray();
        while (!a.atEnd()) {
            uint id = 0;
            a >> id;
            out.push_back(id);
        }
        a.endArray();
        return out;
    }
    bool notifiedTimes(std::size_t n) {
        return waitFor([&] { return server_->calls("Notify").size() >= n; }, kWaitMs) &&
               server_->calls("Notify").size() == n;
    }
    // The countdown's minute passes at once on the monotonic clock; the real
    // timer's next tick fires.
    // The countdown's minute passes tick by tick on the run's clock; at once it
    // would be a computer that slept, and held a minute more.
    void passTheMinute() {
        p_->platform.ms = p_->platform.LinuxPlatform::monotonicMs();
        for (int i = 0; i < 63 && !p_->app().ended(); ++i) p_->tick(WindowId::Main, "Timer1");
    }
    bool running() { return control("cmd_stop")->isEnabled(); }
    void emitAction(uint id, const QString& key) {
        const QDBusMessage r = server_->mock(
            "EmitSignal", {kServer, QStringLiteral("ActionInvoked"), QStringLiteral("us"), QVariantList{id, key}});
        QVERIFY2(r.type() == QDBusMessage::ReplyMessage, qPrintable(r.errorMessage()));
    }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        p_->platform.notificationsOnBus = true;
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() {
        p_.reset();
        server_.reset();
    }

    void abbrechenOnTheNotificationStopsTheRunAsStoppen() {
        server_ = notificationServer(true);
        const std::vector<bool> idle = enabledWidgets();
        startCountdown();
        QVERIFY(notified());
        const uint id = kFirstId;
        const QVariantList n = server_->calls("Notify").front();
        QCOMPARE(n.size(), 8);
        QCOMPARE(n[0].toString(), QString("Tarvix"));
        QCOMPARE(n[1].toUInt(), 0u);
        QCOMPARE(n[2].toString(), QString(TARVIX_APP_ID));
        QCOMPARE(n[3].toString(), QString("Tarvix"));
        QCOMPARE(n[4].toString(), QString("„Herunterfahren“ in einer Minute."));
        QCOMPARE(n[5].toStringList(), (QStringList{"default", "Anzeigen", "cancel", "Abbrechen"}));
        QCOMPARE(status(), QString("Countdown: 00:01:00"));

        // Another notification's action, or another action, is not ours.
        ActionSignals actions;
        QSignalSpy heard(&actions, &ActionSignals::seen);
        emitAction(id + 1, "cancel");
        emitAction(id, "default");
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(control("cmd_stop")->isEnabled());

        emitAction(id, "cancel");
        QTRY_VERIFY_WITH_TIMEOUT(!control("cmd_stop")->isEnabled(), kWaitMs);
        QCOMPARE(status(), QString("Aktion gestoppt."));
        QCOMPARE(enabledWidgets(), idle);
        QVERIFY(!p_->window(WindowId::Main)->timerRunning(mainWindow().rowOf("Timer1")));
        QTRY_COMPARE_WITH_TIMEOUT(closes().size(), std::size_t{1}, kWaitMs);
        QCOMPARE(closes().front().front().toUInt(), id);
        QVERIFY(p_->platform.performed.empty());
    }

    void withoutActionsThePlainNotificationGoesWithStoppen() {
        server_ = notificationServer(false);
        startCountdown();
        QVERIFY(notified());
        const uint id = kFirstId;
        QCOMPARE(server_->calls("Notify").front()[5].toStringList(), QStringList{});
        QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(closes().size(), std::size_t{1}, kWaitMs);
        QCOMPARE(closes().front().front().toUInt(), id);
    }

    void theFiringWithdrawsItBeforeTheAction() {
        server_ = notificationServer(true);
        startCountdown();
        QVERIFY(notified());
        passTheMinute();
        QTRY_VERIFY_WITH_TIMEOUT(p_->app().ended(), kWaitMs);
        QCOMPARE(p_->platform.performed.size(), std::size_t{1});
        QTRY_COMPARE_WITH_TIMEOUT(closes().size(), std::size_t{1}, kWaitMs);
        QCOMPARE(closes().front().front().toUInt(), kFirstId);
    }

    void closingTheMainWindowWithdrawsIt() {
        server_ = notificationServer(true);
        startCountdown();
        QVERIFY(notified());
        p_->window(WindowId::Main)->close();
        QTRY_VERIFY_WITH_TIMEOUT(p_->app().ended(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(closes().size(), std::size_t{1}, kWaitMs);
    }

    // A server that answers Notify after the run was stopped, after it fired,
    // or while it still waits: no notification is left open, and "Abbrechen"
    // on one answered late stops the run.
    void aLateAnswerIsAdoptedOrClosed_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("whenRow");
        for (int delayMs : {500, 2500, 10000}) {
            const std::string after = " " + std::to_string(delayMs) + " ms";
            QTest::newRow(("stopped" + after).c_str()) << delayMs << static_cast<int>(AnswerComes::AfterStop);
            QTest::newRow(("fired" + after).c_str()) << delayMs << static_cast<int>(AnswerComes::AfterFiring);
            QTest::newRow(("waiting" + after).c_str()) << delayMs << static_cast<int>(AnswerComes::WhileWaiting);
            QTest::newRow(("Abbrechen first" + after).c_str())
                << delayMs << static_cast<int>(AnswerComes::AfterAbbrechen);
        }
    }
    void aLateAnswerIsAdoptedOrClosed() {
        QFETCH(int, delayMs);
        QFETCH(int, whenRow);
        const auto when = static_cast<AnswerComes>(whenRow);
        server_ = lateServer(delayMs);
        ClosedSignals closedSignals;
        QSignalSpy closedSpy(&closedSignals, &ClosedSignals::seen);
        startCountdown();
        QVERIFY(notified());
        switch (when) {
            case AnswerComes::AfterStop:
                QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
                QVERIFY(!running());
                break;
            case AnswerComes::AfterFiring:
                passTheMinute();
                QTRY_VERIFY_WITH_TIMEOUT(p_->app().ended(), kWaitMs);
                QCOMPARE(p_->platform.performed.size(), std::size_t{1});
                break;
            case AnswerComes::WhileWaiting:
                break;
            case AnswerComes::AfterAbbrechen:
                // The run stops once the server's answer says the id is ours.
                emitAction(kFirstId, "cancel");
                QTRY_VERIFY_WITH_TIMEOUT(!running(), delayMs + kWaitMs);
                QCOMPARE(status(), QString("Aktion gestoppt."));
                QVERIFY(p_->platform.performed.empty());
                break;
        }
        if (when != AnswerComes::WhileWaiting) {
            // Closed once its id has come, however late.
            QVERIFY(!closedSpy.isEmpty() || closedSpy.wait(delayMs + kWaitMs));
            QCOMPARE(closedSpy.front().front().toUInt(), kFirstId);
            QVERIFY(open().empty());
            return;
        }
        // Still waiting: the id is kept once it comes, and nothing is closed.
        QVERIFY(!closedSpy.wait(delayMs + 1000));
        QVERIFY(closedSpy.isEmpty());
        QCOMPARE(open(), std::vector<uint>{kFirstId});
        QVERIFY(running());
        emitAction(kFirstId, "cancel");
        QTRY_VERIFY_WITH_TIMEOUT(!running(), kWaitMs);
        QCOMPARE(status(), QString("Aktion gestoppt."));
        QTRY_VERIFY_WITH_TIMEOUT(open().empty(), kWaitMs);
        QVERIFY(p_->platform.performed.empty());
    }

    // The late answer to a stopped run comes while the next run's warning
    // stands: it is closed, and its "Abbrechen" is not the next run's.
    void aLateAnswerOfAnEarlierRunNeverCountsForALaterOne() {
        server_ = lateServer(2500);
        startCountdown();
        QVERIFY(notified());
        QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
        QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
        QVERIFY(notifiedTimes(2));
        const uint second = kFirstId + 1;
        QTRY_COMPARE_WITH_TIMEOUT(open(), std::vector<uint>{second}, 2500 + kWaitMs);
        ClosedSignals closedSignals;
        QSignalSpy closedSpy(&closedSignals, &ClosedSignals::seen);
        emitAction(kFirstId, "cancel");
        // Acting on it would stop the run and close the second notification.
        QVERIFY(!closedSpy.wait(1000));
        QVERIFY(running());
        emitAction(second, "cancel");
        QTRY_VERIFY_WITH_TIMEOUT(!running(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(open().empty(), kWaitMs);
        QVERIFY(p_->platform.performed.empty());
    }

    // Start and stop, again and again, faster than the server answers: every
    // notification it showed is closed in the end.
    void manyRunsStoppedBeforeTheAnswerLeaveNoneOpen() {
        server_ = lateServer(2500);
        constexpr std::size_t kRuns = 5;
        startCountdown();
        for (std::size_t run = 1; run <= kRuns; ++run) {
            QVERIFY(notifiedTimes(run));
            QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
            if (run < kRuns) QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(open().empty(), 2500 + kWaitMs);
        QVERIFY(p_->platform.performed.empty());
    }

    // The window closed while the server has not answered: the program
    // ends, and a late answer that comes within its grace is still closed;
    // a server later still does not keep it from ending.
    void theProgramsEndClosesWhatIsAnsweredWithinItsGrace_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("closed");
        QTest::newRow("within the grace") << 1000 << true;
        QTest::newRow("beyond the grace") << 10000 << false;
    }
    void theProgramsEndClosesWhatIsAnsweredWithinItsGrace() {
        QFETCH(int, delayMs);
        QFETCH(bool, closed);
        server_ = lateServer(delayMs);
        startCountdown();
        QVERIFY(notified());
        p_->window(WindowId::Main)->close();
        QTRY_VERIFY_WITH_TIMEOUT(p_->app().ended(), kWaitMs);
        p_.reset();
        if (closed) QVERIFY(open().empty());
    }

    // A server that reports the closing before the action that closed it:
    // "Abbrechen" still stops that run, and a "cancel" for that id coming
    // later never stops the next run, however the first one ended.
    void aClosedNotificationsCancelNeverStopsALaterRun_data() {
        QTest::addColumn<bool>("byAbbrechen");
        QTest::newRow("Abbrechen, closed first") << true;
        QTest::newRow("Stoppen") << false;
    }
    void aClosedNotificationsCancelNeverStopsALaterRun() {
        QFETCH(bool, byAbbrechen);
        server_ = notificationServer(true);
        startCountdown();
        QVERIFY(notified());
        if (byAbbrechen) {
            const QDBusMessage r = server_->mock(
                "EmitSignal",
                {kServer, QStringLiteral("NotificationClosed"), QStringLiteral("uu"), QVariantList{kFirstId, 2u}});
            QVERIFY2(r.type() == QDBusMessage::ReplyMessage, qPrintable(r.errorMessage()));
            emitAction(kFirstId, "cancel");
            QTRY_VERIFY_WITH_TIMEOUT(!running(), kWaitMs);
        } else {
            QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(closes().size(), std::size_t{1}, kWaitMs);
        }
        QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
        QVERIFY(notifiedTimes(2));
        ClosedSignals closedSignals;
        QSignalSpy closedSpy(&closedSignals, &ClosedSignals::seen);
        emitAction(kFirstId, "cancel");
        // Acting on it would stop the run, which closes the second notification.
        QVERIFY(!closedSpy.wait(1000));
        QVERIFY(running());
        QVERIFY(p_->platform.performed.empty());
    }

    // A click on the notification's body, its "default" action, brings the
    // main window back from another program's window; the run goes on.
    void aClickOnTheNotificationBringsTheMainWindowToTheFront() {
        server_ = notificationServer(true);
        startCountdown();
        QVERIFY(notified());
        QWidget other;
        other.setWindowTitle("another program");
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Not ours: another notification's click.
        ActionSignals actions;
        QSignalSpy heard(&actions, &ActionSignals::seen);
        emitAction(kFirstId + 1, "default");
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(other.isActiveWindow());
        const QDBusMessage token = server_->mock(
            "EmitSignal",
            {kServer, QStringLiteral("ActivationToken"), QStringLiteral("us"), QVariantList{kFirstId, "t1"}});
        QVERIFY2(token.type() == QDBusMessage::ReplyMessage, qPrintable(token.errorMessage()));
        emitAction(kFirstId, "default");
        QVERIFY(QTest::qWaitForWindowActive(p_->window(WindowId::Main)));
        QVERIFY(running());
        QVERIFY(qgetenv("XDG_ACTIVATION_TOKEN").isEmpty());
    }

    void withoutAServerTheRunGoesOnInSilence() {
        MessageBoxes boxes;
        startCountdown();
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Countdown: 00:00:59"), kWaitMs);
        QVERIFY(p_->platform.warning.has_value());
        QVERIFY(control("cmd_stop")->isEnabled());
        QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
        QCOMPARE(status(), QString("Aktion gestoppt."));
        QVERIFY(boxes.seen().empty());
    }
};

}  // namespace tarvix::test

TARVIX_LINUX_TEST_MAIN(tarvix::test::NotificationTest)
#include "notification_test.moc"
