// The About window: kind and place, tab order, keys, the hover underline of
// the links and what the links and the system information button do.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "harness.hpp"
#include "suites.hpp"
#include "tarvix_version.h"
#include "widgets.hpp"

namespace tarvix::test {

// Drives the About window of a freshly started program with mouse and key events and checks what a
// user would notice. Qt Test runs init() before each test function and each data row, so a test
// begins with a new Program, the splash skipped and About opened by a click on Command1. The tests
// find widgets by name through p_, act on them, then compare widget state or what p_->platform has
// recorded. The helpers need a live Program with About open, so they are of no use before init()
// or after cleanup().
class AboutWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* about() { return p_->window(WindowId::About); }
    // The index picks one of several controls that share a name, as with Line1 and 1 below; -1
    // goes with a plain name.
    QWidget* control(std::string_view name, int index = -1) { return p_->control(WindowId::About, name, index); }
    // The cast gives null for a control that is not a LabelWidget, and the tests use the result
    // unchecked, so pass label names here.
    qt::LabelWidget* label(std::string_view name) { return qobject_cast<qt::LabelWidget*>(control(name)); }
    // The point is in the widget's own coordinates, and a negative x means its centre. The event
    // is sent to the window, not to the widget, so Qt's own hit test decides who gets it.
    void moveOver(QWidget* w, QPoint at = QPoint(-1, -1)) {
        if (at.x() < 0) at = w->rect().center();
        QTest::mouseMove(about()->windowHandle(), w->mapTo(about(), at));
    }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        p_->start();
        p_->skipSplash();
        QTest::mouseClick(p_->control(WindowId::Main, "Command1"), Qt::LeftButton);
        QVERIFY(about());
        // Focus and key tests depend on this wait: QApplication::focusWidget() is null while no
        // window of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(about()));
    }
    // Without this, the next init() would build its new Program before the assignment destroyed
    // the old one, and two would exist at once.
    void cleanup() { p_.reset(); }

    void isAToolWindowAtItsFixedPlace() {
        QCOMPARE(about()->windowType(), Qt::Tool);
        QVERIFY(!(about()->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(about()->size(), QSize(382, 201));
        // A tool window shows no icon of its own.
        QVERIFY(about()->windowIcon().isNull());
        QCOMPARE(about()->windowTitle(), QString("Info zu Tarvix"));
        QCOMPARE(label("lblVersion")->text(), QString("Version " TARVIX_VERSION_TEXT));
        QCOMPARE(label("Label2")->text(), QString("Zur Zeitsteuerung des Tarvix Prozesses."));
        QCOMPARE(label("lblEMail")->geometry(), QRect(80, 120, 105, 17));
        // The logo at its own size in a sunken border of two pixels.
        auto* logo = qobject_cast<QLabel*>(control("picIcon"));
        // The border counts on both sides: 50 + 2 * 2 = 54 wide and 37 + 2 * 2 = 41 high.
        QCOMPARE(logo->size(), QSize(54, 41));
        QCOMPARE(logo->pixmap().size(), QSize(50, 37));
        QCOMPARE(logo->frameWidth(), 2);
        // QSKIP leaves the function, so the position check has to stay last; the checks above it
        // run on Wayland too.
        if (onWayland()) QSKIP(kPlacedByCompositor);
        // The place is relative to the window's screen: on a screen starting at x = 1920 the
        // window is expected at x = 2076.
        QCOMPARE(about()->geometry(),
                 QRect(about()->screen()->geometry().topLeft() + QPoint(156, 126), QSize(382, 201)));
    }

    void openingTwiceKeepsOneWindowAndBringsItToTheFront() {
        QWidget* first = about();
        // A rebuilt window could land at the old address, so an equal pointer alone proves little;
        // the generation must be unchanged as well.
        const unsigned generation = p_->app().generation(WindowId::About);
        QTest::mouseClick(p_->control(WindowId::Main, "Command1"), Qt::LeftButton);
        QCOMPARE(about(), first);
        QCOMPARE(p_->app().generation(WindowId::About), generation);
    }

    void tabGoesFromOkToTheLogoToSysteminfoThenTheLinks() {
        QCOMPARE(QApplication::focusWidget(), control("cmdOK"));
        // OK has the focus at the start and is also the last stop, so five presses of Tab show
        // that the order closes into a ring.
        for (const char* next : {"picIcon", "cmdSysInfo", "lblEMail", "lblWebSite", "cmdOK"}) {
            key(about(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), control(next));
        }
    }

    void enterPressesTheFocusedButtonOrOkAndEscapeIsOk_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter on OK") << "cmdOK" << int(Qt::Key_Return) << true;
        QTest::newRow("Enter on the logo") << "picIcon" << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape on Systeminfo") << "cmdSysInfo" << int(Qt::Key_Escape) << true;
        // Here the focused button takes Enter for itself and About stays open, while Escape on the
        // same button closes it.
        QTest::newRow("Enter on Systeminfo") << "cmdSysInfo" << int(Qt::Key_Return) << false;
    }
    void enterPressesTheFocusedButtonOrOkAndEscapeIsOk() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, closes);
        control(focus.toStdString())->setFocus();
        // Set up before the key is sent, so that a box opened by that very key press is seen.
        MessageBoxes boxes;
        // The full name is needed because QFETCH has declared a local variable called key, which
        // hides the function.
        tarvix::test::key(about(), key);
        QCOMPARE(!p_->app().loaded(WindowId::About), closes);
        // One flag settles both checks: either About is gone and no box came, or About stays and a
        // box came. It also guards the index 0 below.
        QCOMPARE(boxes.seen().empty(), closes);
        if (!closes) QCOMPARE(boxes.seen()[0].text, QString("Systeminformationen sind momentan nicht verfügbar"));
    }

    void altSPressesSysteminfo() {
        MessageBoxes boxes;
        key(about(), Qt::Key_S, Qt::AltModifier);
        // An access key presses its button the way a click does, a moment later.
        QVERIFY(waitFor([&] { return !boxes.seen().empty(); }, 2000));
        QCOMPARE(boxes.seen().size(), std::size_t{1});
        QCOMPARE(boxes.seen()[0].caption, QString("Tarvix"));
        // The ampersand in the text is what makes S the access key that Alt+S uses.
        QCOMPARE(qobject_cast<QPushButton*>(control("cmdSysInfo"))->text(), QString("&Systeminfo..."));
    }

    void theFocusGoesBackToAboutWhenItsBoxCloses() {
        if (onWayland()) QSKIP("the compositor, not the program, activates windows there");
        MessageBoxes boxes;
        key(about(), Qt::Key_S, Qt::AltModifier);
        QVERIFY(waitFor([&] { return !boxes.seen().empty(); }, 2000));
        // Not the main window, which stands behind both.
        QVERIFY(waitFor([&] { return QApplication::activeWindow() == about(); }, 5000));
        // With no focus at all this compares null with About and fails cleanly instead of calling
        // window() on null.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, about());
    }

    // Leaving a link does not clear its underline, so both can be underlined at once; the order of
    // the moves below matters.
    void aLinkIsUnderlinedUntilThePointerReachesTheWindowsOwnSurface() {
        QVERIFY(!label("lblWebSite")->underlined());
        moveOver(label("lblWebSite"));
        QVERIFY(label("lblWebSite")->underlined());
        moveOver(label("lblEMail"));
        QVERIFY(label("lblEMail")->underlined());
        QVERIFY(label("lblWebSite")->underlined());
        // The frame around them, a button and the logo leave both as they are.
        moveOver(control("Frame1"), QPoint(control("Frame1")->width() - 5, control("Frame1")->height() / 2));
        moveOver(control("cmdOK"));
        moveOver(control("picIcon"));
        QVERIFY(label("lblWebSite")->underlined());
        QVERIFY(label("lblEMail")->underlined());
        // The separator line lets the pointer through to the surface.
        const QRect line = control("Line1", 1)->geometry();
        QTest::mouseMove(about()->windowHandle(), line.center());
        QVERIFY(!label("lblWebSite")->underlined());
        QVERIFY(!label("lblEMail")->underlined());
    }

    void theLinksOpenTheHomePageAndAMailAndActOnNothingElse() {
        QTest::mouseClick(label("lblWebSite"), Qt::LeftButton);
        QTest::mouseClick(label("lblEMail"), Qt::LeftButton);
        // The whole list is compared, so the order of the clicks counts and an extra link would
        // fail. The parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(p_->platform.links,
                 (std::vector<LinkOpen>{{WindowId::About, TARVIX_HOME_PAGE},
                                        {WindowId::About, "mailto:" TARVIX_SUPPORT_MAIL "?subject=Tarvix"}}));
        QVERIFY(p_->platform.programStarts.empty());
        QVERIFY(p_->platform.performed.empty());
    }
};

namespace {
// A namespace-scope object, so its constructor runs at program start without a call from
// elsewhere. The unnamed namespace lets other suites use the same variable name.
const RegisterSuite<AboutWindowTest> registered("AboutWindow");
}

}  // namespace tarvix::test

#include "about_window_test.moc"
