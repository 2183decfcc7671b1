// Start-up with the splash window, a real countdown to the power action, and
// every way the program ends.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>

#include "harness.hpp"
#include "suites.hpp"
#include "user_input.hpp"
#include "widgets.hpp"

namespace tarvix::test {
namespace {

// Samples every second pixel of every second row, so about a quarter of the image, and the result
// is a lower bound on the real number of colours. An empty image gives 0.
int distinctColors(const QImage& image) {
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colors.insert(image.pixel(x, y));
    return static_cast<int>(colors.size());
}

// Closes a window the way the desktop asks it to, through its title bar.
void closeByDesktop(QWidget* w) {
    // Asks the native window rather than the widget to close, so the request takes the same route
    // as one from the desktop and the form may refuse it. The widget must have been shown before,
    // because windowHandle() is null until a native window exists.
    w->windowHandle()->close();
}

// Selects an entry of the power-mode list with the keyboard, as a user would.
void chooseMode(Program& p, const QString& mode) {
    chooseByKeys(p.widget<QComboBox>(WindowId::Main, "cmbmodus"), mode);
}

}  // namespace

class ProgramLifeTest : public QObject {
    Q_OBJECT
private slots:
    void splashComesFirstAndGivesWayToTheMainWindowOnItsOwnTimer() {
        Program p;
        VisibleWindows visible;
        p.start();
        // A QPointer, because the splash is destroyed while the test still holds it; the pointer
        // then turns null instead of dangling.
        QPointer<qt::FormWidget> splash = p.window(WindowId::Start);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(!p.app().loaded(WindowId::Main));
        // At 510 x 389 pixels the sampling looks at 255 x 195 = 49725 points. A plainly filled
        // window would yield a single colour, so more than 100 needs real picture content.
        QVERIFY2(distinctColors(splash->grab().toImage()) > 100, "the picture is drawn");

        QVERIFY(waitFor([&] { return p.window(WindowId::Main) && p.window(WindowId::Main)->isVisible(); }, 5000));
        // Waited for separately, since the splash object may outlive the moment the main window
        // becomes visible.
        QVERIFY(waitFor([&] { return splash.isNull(); }, 1000));
        // A peak of 1 means the splash and the main window were never seen on screen together.
        QCOMPARE(visible.most(), 1);
        QVERIFY(!p.app().ended());
    }

    // While the splash shows, the main window's widgets are made ahead, off the
    // screen; the core loads the window, Load handler and clock preset, only
    // when the splash's timer fires, into those widgets.
    void theMainWindowMadeAheadIsLoadedOnlyWhenTheSplashTimerFires() {
        Program p;
        VisibleWindows visible;
        p.platform.now = kMorning;
        p.start();
        QPointer<QWidget> ahead;
        QVERIFY(waitFor(
            [&] {
                // Looks through Qt's own top-level widgets by object name, because the core does
                // not yet count this window as loaded.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "main") ahead = w;
                return !ahead.isNull();
            },
            600));
        QVERIFY(!ahead->isVisible());
        QVERIFY(!p.app().loaded(WindowId::Main));
        QVERIFY(p.window(WindowId::Start)->isVisible());

        // The clock moves only after the widgets exist. The 22 expected in the hour field below
        // therefore shows that the preset was computed at load time, from 21:59:59, and not when
        // the widgets were made.
        p.platform.now = LocalDateTime{2025, 12, 18, 21, 59, 59};
        p.skipSplash();
        // The same object, not merely an equal one: loading takes over the prepared widgets
        // instead of building a second window.
        QCOMPARE(p.window(WindowId::Main), ahead.data());
        QVERIFY(QTest::qWaitForWindowExposed(ahead.data()));
        QCOMPARE(p.widget<QLineEdit>(WindowId::Main, "txtStd2")->text(), QString("22"));
        QCOMPARE(p.widget<QComboBox>(WindowId::Main, "cmbmodus")->currentText(), QString("Herunterfahren"));
        QCOMPARE(visible.most(), 1);
    }

    void splashIsABorderlessCentredPictureWithoutTaskbarEntry() {
        Program p;
        p.start();
        qt::FormWidget* splash = p.window(WindowId::Start);
        QCOMPARE(splash->windowType(), Qt::SplashScreen);
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash->size(), QSize(510, 389));
        // Clicking changes nothing and does not shorten the splash.
        clickThroughWindow(splash);
        // The splash has to withstand a close request: it stays both loaded and visible
        // afterwards.
        closeByDesktop(splash);
        QVERIFY(p.app().loaded(WindowId::Start));
        QVERIFY(splash->isVisible());
        // QSKIP leaves the function, so it stands after the checks that hold on every platform;
        // only the position check is lost on Wayland.
        if (onWayland()) QSKIP(kPlacedByCompositor);
        QCOMPARE(splash->geometry().center(), splash->screen()->geometry().center());
    }

    void closingTheMainWindowAtRestEndsTheLoop() {
        Program p;
        p.start();
        p.skipSplash();
        // Queued with a zero delay so that the close happens inside runLoop() and the loop itself
        // has to notice that the last window is gone.
        QTimer::singleShot(0, [&] { closeByDesktop(p.window(WindowId::Main)); });
        QCOMPARE(p.runLoop(5000), 0);
        QVERIFY(p.app().ended());
        QVERIFY(!p.window(WindowId::Main));
        QVERIFY(p.platform.performed.empty());
    }

    void closingTheMainWindowDuringARunEndsWithoutTheAction() {
        Program p;
        p.start();
        p.skipSplash();
        chooseMode(p, "Neustart");
        typeOver(p.widget<QLineEdit>(WindowId::Main, "txtSek"), "1");
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "cmd_start"), Qt::LeftButton);
        // Without a running timer the empty action list at the end would prove nothing.
        QVERIFY(p.state(WindowId::Main, "Timer1").enabled());
        QTimer::singleShot(0, [&] { closeByDesktop(p.window(WindowId::Main)); });
        QCOMPARE(p.runLoop(5000), 0);
        QVERIFY(p.app().ended());
        // Long past the moment the run would have fired.
        QTest::qWait(2500);
        QVERIFY(p.platform.performed.empty());
    }

    void anOpenAboutWindowKeepsTheProgramUntilItIsClosedToo() {
        Program p;
        p.start();
        p.skipSplash();
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "Command1"), Qt::LeftButton);
        QVERIFY(p.window(WindowId::About));
        bool aliveBetween = false;
        QTimer::singleShot(0, [&] { closeByDesktop(p.window(WindowId::Main)); });
        // The result is stored in a flag because a failing QVERIFY in a lambda would return only
        // from the lambda, and the loop would carry on. About is closed here too, which lets the
        // loop end.
        QTimer::singleShot(300, [&] {
            aliveBetween = !p.app().ended() && !p.window(WindowId::Main) && p.window(WindowId::About) &&
                           p.window(WindowId::About)->isVisible();
            closeByDesktop(p.window(WindowId::About));
        });
        QCOMPARE(p.runLoop(5000), 0);
        QVERIFY(aliveBetween);
        QVERIFY(p.app().ended());
    }

    void aThreeSecondCountdownRunsOnRealTimersToTheActionAndTheEnd() {
        Program p;
        p.start();
        // Waits for the splash's real timer instead of calling skipSplash(), so the whole path
        // runs in real time.
        QVERIFY(waitFor([&] { return p.window(WindowId::Main) != nullptr; }, 5000));
        chooseMode(p, "Neustart");
        typeOver(p.widget<QLineEdit>(WindowId::Main, "txtSek"), "3");
        // Reads the core's own copy of the text, to be sure the typed keys got past the widget.
        QCOMPARE(p.state(WindowId::Main, "txtSek").text(), std::string("3"));

        QStringList shown;
        QTimer watch;
        // Polls every 20 ms but records a text only when it differs from the last one, so a second
        // seen about 50 times gives one entry. The null check covers polls made once the window
        // has gone.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* status = p.widget<qt::LabelWidget>(WindowId::Main, "Label5"))
                if (shown.isEmpty() || shown.back() != status->text()) shown << status->text();
        });
        watch.start(20);
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "cmd_start"), Qt::LeftButton);
        QCOMPARE(p.runLoop(10000), 0);

        // An exact list, so a skipped, repeated or extra text fails. With 3 entered, the first
        // countdown text is already 00:00:02.
        QCOMPARE(shown,
                 QStringList(
                     {"Aktion wird gestartet", "Countdown: 00:00:02", "Countdown: 00:00:01", "Countdown: 00:00:00"}));
        QCOMPARE(p.platform.performed, std::vector<tarvix::PowerKind>{tarvix::PowerKind::Restart});
        QVERIFY(p.app().ended());
        QVERIFY(!p.window(WindowId::Main));
    }

    void aRunThatFiresInsideAMessageBoxClosesTheWindowsOnceTheBoxIsGone() {
        Program p;
        p.start();
        p.skipSplash();
        chooseMode(p, "Abmelden");
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "Command1"), Qt::LeftButton);
        // 0 h 0 min 0 s: the first tick, a second on, fires while the box is open.
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "cmd_start"), Qt::LeftButton);
        // Taken before the run fires, so that the test can still tell whether the widgets exist
        // once the core has unloaded the windows.
        QPointer<qt::FormWidget> main = p.window(WindowId::Main);
        QPointer<qt::FormWidget> about = p.window(WindowId::About);
        // The run fires about 1 s after "Starten"; the look comes a tick later,
        // and the box closes a tick after the look.
        MessageBoxes boxes(3300);
        struct {
            bool fired = false, kept = false, hidden = false, running = false;
        } inside;
        // The click must happen within runLoop(), because the open box holds up its caller. The
        // 2100 ms timer below still fires meanwhile, between the run at about 1000 ms and the box
        // closing at about 3300 ms.
        QTimer::singleShot(
            0, [&] { QTest::mouseClick(p.widget<QPushButton>(WindowId::About, "cmdSysInfo"), Qt::LeftButton); });
        QTimer::singleShot(2100, [&] {
            // The core has already performed the action and unloaded the main window, while the
            // two checks that follow expect its widgets to be hidden but still alive.
            inside.fired = !p.platform.performed.empty() && !p.app().loaded(WindowId::Main);
            inside.kept = main && about;
            inside.hidden = main && !main->isVisible() && about && !about->isVisible();
            inside.running = !p.app().ended();
        });
        QCOMPARE(p.runLoop(8000), 0);
        QCOMPARE(boxes.seen().size(), std::size_t{1});
        QVERIFY2(inside.fired, "the run fired behind the box");
        QVERIFY2(inside.kept, "the windows were destroyed under the open box");
        QVERIFY(inside.hidden);
        QVERIFY2(inside.running, "the program ended with the box open");
        QVERIFY(p.app().ended());
        // Destruction may come slightly after the loop returns, hence a wait instead of a direct
        // check.
        QVERIFY(waitFor([&] { return main.isNull() && about.isNull(); }, 1000));
        QCOMPARE(p.platform.performed, std::vector<tarvix::PowerKind>{tarvix::PowerKind::LogOff});
    }

    void thePowerActionClosesAnOpenAboutWindowAndEndsTheProgram() {
        Program p;
        p.start();
        p.skipSplash();
        chooseMode(p, "Computer Sperren");
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "Command1"), Qt::LeftButton);
        QVERIFY(p.window(WindowId::About));
        // 0 h 0 min 0 s: the first tick fires.
        QTest::mouseClick(p.widget<QPushButton>(WindowId::Main, "cmd_start"), Qt::LeftButton);
        QCOMPARE(p.runLoop(5000), 0);
        QVERIFY(p.app().ended());
        // Nobody closes About here, so its absence is the work of the power action; in the earlier
        // test, closing the main window by hand left it open.
        QVERIFY(!p.window(WindowId::About));
        QCOMPARE(p.platform.performed, std::vector<tarvix::PowerKind>{tarvix::PowerKind::Lock});
    }
};

namespace {
// Constructed during static initialisation, so the suite is registered before main() starts.
const RegisterSuite<ProgramLifeTest> registered("ProgramLife");
}

}  // namespace tarvix::test

#include "program_life_test.moc"
