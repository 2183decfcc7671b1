// Starting and stopping a run with the mouse, and the notice box of a passed
// clock time: the run blinks and ticks behind it, the windows held.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include "harness.hpp"
#include "suites.hpp"
#include "user_input.hpp"
#include "widgets.hpp"

namespace tarvix::test {

// Each test gets its own Program with the main window already open, and works it through that
// window's controls. The start and stop case freezes the run's clock and hands out the ticks
// itself, so each label text and colour can be checked exactly. The notice case leaves the timers
// to run for real and samples the status label while the box is open.
class RunControlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* control(std::string_view name, int index = -1) { return p_->control(WindowId::Main, name, index); }
    qt::LabelWidget* status() { return qobject_cast<qt::LabelWidget*>(control("Label5")); }

    // The member hides the free function of the same name, so the call has to be qualified with
    // the namespace.
    void typeOver(std::string_view name, const QString& text) {
        test::typeOver(qobject_cast<QLineEdit*>(control(name)), text);
    }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() { p_.reset(); }

    void startLocksTheInputsAndStopUnlocksTheSelectedSet() {
        // With the clock frozen, real time spent in the test cannot move the countdown: 10 minutes
        // and one tick by hand read 00:09:59.
        p_->platform.ms = 0;
        control("txtMin")->setFocus();
        qobject_cast<QLineEdit*>(control("txtMin"))->selectAll();
        paste(control("txtMin"), "10");
        QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
        // Of these only lbl3 is reached by an index; the others take -1.
        for (const char* n : {"txtStd", "txtMin", "txtSek", "vsStd", "vsMin", "vsSek", "cmbmodus", "cmd_start", "lbl3"})
            QVERIFY2(!control(n, std::string_view(n) == "lbl3" ? 0 : -1)->isEnabled(), n);
        QVERIFY(!control("opt", 0)->isEnabled());
        QVERIFY(!control("opt", 1)->isEnabled());
        QVERIFY(control("cmd_stop")->isEnabled());
        QVERIFY(control("Command1")->isEnabled());
        // The focus left the disabled button for the one that stops.
        QCOMPARE(QApplication::focusWidget(), control("cmd_stop"));
        QCOMPARE(status()->text(), QString("Aktion wird gestartet"));
        QVERIFY(p_->window(WindowId::Main)->timerRunning(windowSpec(WindowId::Main).rowOf("Timer1")));
        QVERIFY(p_->tick(WindowId::Main, "Timer1"));
        QCOMPARE(status()->text(), QString("Countdown: 00:09:59"));
        QVERIFY(p_->tick(WindowId::Main, "tblink"));
        QCOMPARE(status()->color(), QColor(128, 64, 0));

        QTest::mouseClick(control("cmd_stop"), Qt::LeftButton);
        QCOMPARE(status()->text(), QString("Aktion gestoppt."));
        QCOMPARE(status()->color(), QColor(255, 0, 0));
        for (const char* n : {"txtStd", "txtMin", "txtSek", "vsStd", "vsMin", "vsSek", "cmbmodus", "cmd_start"})
            QVERIFY2(control(n)->isEnabled(), n);
        // The countdown is still the selected choice, so the clock time's field stays locked after
        // the stop.
        QVERIFY(!control("txtStd2")->isEnabled());
        QVERIFY(!control("cmd_stop")->isEnabled());
        // tick() returns false here because the stop has left neither timer running.
        QVERIFY(!p_->tick(WindowId::Main, "Timer1"));
        QVERIFY(!p_->tick(WindowId::Main, "tblink2"));
        QVERIFY(p_->platform.performed.empty());
    }

    void thePassedClockTimeNoticeIsModalWhileTheRunBlinksAndTicksBehindIt() {
        QTest::mouseClick(control("opt", 1), Qt::LeftButton);
        // 08:00:00 has passed at 08:30:00: tomorrow, with the notice.
        typeOver("txtStd2", "8");

        // The callback only records: a failing QVERIFY inside it would return from the lambda
        // alone and let the test run on.
        struct Behind {
            bool inLineBeforeTheBox = false;
            bool infoBlocked = false;
        } behind;
        // Sets keep every text and colour once, so the checks need not know at which moment each
        // was shown.
        QSet<QString> texts;
        QSet<QRgb> colors;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            texts.insert(status()->text());
            // A label without a colour of its own counts as black, which matches neither blink
            // colour.
            colors.insert(status()->color().value_or(QColor()).rgb());
        });
        watch.start(20);
        MessageBoxes boxes(2300, [&](QMessageBox&) {
            behind.inLineBeforeTheBox = !control("cmd_start")->isEnabled() && control("cmd_stop")->isEnabled() &&
                                        !control("txtStd2")->isEnabled();
            // A click on "Info" does not get through to the main window.
            clickThroughWindow(control("Command1"));
            behind.infoBlocked = !p_->app().loaded(WindowId::About);
        });
        // The click returns only once the box has closed, so the samples come from the loop that
        // runs inside it.
        QTest::mouseClick(control("cmd_start"), Qt::LeftButton);
        watch.stop();

        QCOMPARE(boxes.seen().size(), std::size_t{1});
        const MessageBoxes::Box& box = boxes.seen()[0];
        QCOMPARE(box.caption, QString("Tarvix"));
        QCOMPARE(box.text, QString("Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!"));
        QCOMPARE(box.buttons, QStringList({"OK"}));
        QVERIFY(box.applicationModal);
        QVERIFY(behind.inLineBeforeTheBox);
        QVERIFY(behind.infoBlocked);
        // 08:00:00 is already past, so the target falls on the next day; this text replaces the
        // starting one only with a tick.
        QVERIFY2(texts.contains("Aktion am: 19.12.2025 08:00:00"), "the tick went on behind the box");
        // Both colours must turn up, since one alone would also fit a blink that stands still.
        QVERIFY2(colors.contains(QColor(128, 64, 0).rgb()) && colors.contains(QColor(255, 0, 0).rgb()),
                 "the blink went on behind the box");
        // The run goes on after the box.
        QVERIFY(p_->state(WindowId::Main, "Timer1").enabled());
        QVERIFY(control("cmd_stop")->isEnabled());
    }
};

namespace {
// Registered during static initialisation, before main() walks the list; the name is the one given
// on the command line.
const RegisterSuite<RunControlTest> registered("RunControl");
}

}  // namespace tarvix::test

#include "run_control_test.moc"
