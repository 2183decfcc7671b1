// The warning a minute before the action, as the desktop's notification
// server sees it: python3-dbusmock's notification daemon on a private session
// bus, the real windows on their real timers. A countdown of 61 s warns on its
// first tick. "Abbrechen" chosen on the server stops the run as "Stoppen"
// does; every end of the run withdraws the notification; without a server the
// run goes on and nobody is told.
#include <QDBusArgument>
#include <QLineEdit>
#include <QPushButton>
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
        QCOMPARE(n[5].toStringList(), (QStringList{"cancel", "Abbrechen"}));
        QCOMPARE(status(), QString("Countdown: 00:01:00"));

        // Another notification's action, or another action, is not ours.
        emitAction(id + 1, "cancel");
        emitAction(id, "default");
        QTest::qWait(300);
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
        // The countdown's minute passes tick by tick on the run's clock; at
        // once it would be a computer that slept, and held a minute more.
        p_->platform.ms = p_->platform.LinuxPlatform::monotonicMs();
        for (int i = 0; i < 63 && !p_->app().ended(); ++i) p_->tick(WindowId::Main, "Timer1");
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
