// The program's message boxes against its real timers: a run that comes due
// while a box is open, the box of an action that could not be started, and
// the main window closed while a box is open. Each case runs the program's own
// event loop to its end; afterwards no window is left and exactly the expected
// actions were handed to the (recording) platform.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

#include "harness.hpp"
#include "suites.hpp"

namespace tarvix::test {
namespace {

const QString kPassedNotice = "Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!";
const QString kNoSystemInformation = "Systeminformationen sind momentan nicht verfügbar";
const QString kNotStarted = "Die Aktion „Herunterfahren“ konnte nicht gestartet werden.";
const QString kNoAnswer = "Das System hat auf die Aktion „Herunterfahren“ nicht geantwortet.";
const QString kImpossible = "Die Aktion „Herunterfahren“ ist auf diesem Computer nicht möglich.";
// A day after kMorning, at the target the cases enter: the clock-time run is due.
constexpr LocalDateTime kNextMorning{2025, 12, 19, 8, 0, 0};

void press(Program& p, WindowId id, std::string_view button) {
    QTest::mouseClick(p.widget<QPushButton>(id, button), Qt::LeftButton);
}

void enter(Program& p, std::string_view field, const QString& text) {
    auto* edit = p.widget<QLineEdit>(WindowId::Main, field);
    edit->setFocus();
    edit->selectAll();
    paste(edit, text);
}

// A clock time of 08:00:00 at 08:30:00: the run waits for tomorrow behind the notice.
void passedClockTime(Program& p) {
    QTest::mouseClick(p.control(WindowId::Main, "opt", 1), Qt::LeftButton);
    enter(p, "txtStd2", "8");
}

// The desktop's close of a window. Qt itself holds the window manager's close
// back while an application-modal box is open; this is the close that gets
// through all the same (QWindow::close), and the program must survive it.
void closeByDesktop(Program& p, WindowId id) {
    p.window(id)->windowHandle()->close();
}

struct Case {
    const char* name;
    QString box;
    // Before the event loop runs: the main window stands, past its splash.
    std::function<void(Program&)> setUp;
    // From inside the loop: what opens the box (and returns once it is closed).
    std::function<void(Program&)> open;
    // Once, when the box has appeared; the real timers tick on while it stays open.
    std::function<void(Program&)> whileOpen;
    // Once the box is gone; the loop goes on until the program ends.
    std::function<void(Program&)> afterwards;
    std::size_t actionsWhileOpen, actions;
};

const Case kCases[] = {
    // A day passing at once is a computer that could not run: the run is held
    // a minute (here six times as fast as real time), then acts.
    {"the run comes due behind the passed-time notice",
     kPassedNotice,
     [](Program& p) {
         p.platform.now = kMorning;
         passedClockTime(p);
     },
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     [](Program& p) {
         p.platform.now = kNextMorning;
         p.platform.ms = p.platform.LinuxPlatform::monotonicMs();
         auto* fast = new QTimer(p.window(WindowId::Main));
         QObject::connect(fast, &QTimer::timeout, [&p] { *p.platform.ms += 120; });
         fast->start(20);
     },
     nullptr,
     0,
     1},
    {"the action that could not be started is told, then the program ends",
     kNotStarted,
     [](Program& p) { p.platform.performAnswer = Performed::Refused; },
     // 0 h 0 min 0 s: the first tick fires.
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     nullptr,
     nullptr,
     1,
     1},
    {"the action that could not be started, with the About window open",
     kNotStarted,
     [](Program& p) {
         p.platform.performAnswer = Performed::Refused;
         press(p, WindowId::Main, "Command1");
     },
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     nullptr,
     nullptr,
     1,
     1},
    {"the main window closed behind the passed-time notice, the run due meanwhile",
     kPassedNotice,
     [](Program& p) {
         p.platform.now = kMorning;
         passedClockTime(p);
     },
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     [](Program& p) {
         closeByDesktop(p, WindowId::Main);
         p.platform.now = kNextMorning;
     },
     nullptr,
     0,
     0},
    {"the main window closed behind the About window's box while a countdown comes due",
     kNoSystemInformation,
     [](Program& p) {
         enter(p, "txtSek", "1");
         press(p, WindowId::Main, "cmd_start");
         press(p, WindowId::Main, "Command1");
     },
     [](Program& p) { press(p, WindowId::About, "cmdSysInfo"); },
     [](Program& p) { closeByDesktop(p, WindowId::Main); },
     // The About window kept the program; closing it ends it.
     [](Program& p) { closeByDesktop(p, WindowId::About); },
     0,
     0},
    {"the request the system did not answer is told, then the program ends",
     kNoAnswer,
     [](Program& p) { p.platform.performAnswer = Performed::NoAnswer; },
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     nullptr,
     nullptr,
     1,
     1},
    // No run begins, so no tick comes due behind the box or after it.
    {"an impossible action is told at the start and nothing runs",
     kImpossible,
     [](Program& p) { p.platform.possible[PowerKind::PowerOff] = Possible::No; },
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     nullptr,
     [](Program& p) {
         QTimer::singleShot(2500, [&p] {
             if (p.app().main()->cmd_start.enabled() && !p.app().main()->Timer1.enabled())
                 closeByDesktop(p, WindowId::Main);
         });
     },
     0,
     0},
    {"the main window closed behind the box of the action that could not be started",
     kNotStarted,
     [](Program& p) { p.platform.performAnswer = Performed::Refused; },
     [](Program& p) { press(p, WindowId::Main, "cmd_start"); },
     [](Program& p) { closeByDesktop(p, WindowId::Main); },
     nullptr,
     1,
     1},
};

// Long enough for two ticks of Timer1 and four of the blink behind the box.
constexpr int kBoxOpenMs = 2200;

}  // namespace

class ReentrancyTest : public QObject {
    Q_OBJECT
private slots:
    void aBoxOverRealTimers_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) QTest::newRow(kCases[i].name) << i;
    }

    void aBoxOverRealTimers() {
        QFETCH(int, row);
        const Case& c = kCases[row];
        Program p;
        p.start();
        p.skipSplash();
        c.setUp(p);
        std::vector<QPointer<QWidget>> windows;
        for (WindowId id : kWindowIds)
            if (p.window(id)) windows.emplace_back(p.window(id));

        struct {
            QPointer<QMessageBox> box;
            bool closed = false, destroyedUnder = false, endedUnder = false;
            std::size_t actionsWhileOpen = 0;
        } seen;
        MessageBoxes boxes(kBoxOpenMs, [&](QMessageBox& box) {
            seen.box = &box;
            if (c.whileOpen) c.whileOpen(p);
        });
        // Looks every 20 ms, inside the box's own loop while it is open.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (boxes.seen().empty() || seen.closed) return;
            if (!seen.box || !seen.box->isVisible()) {
                seen.closed = true;
                if (c.afterwards) c.afterwards(p);
                return;
            }
            seen.actionsWhileOpen = p.platform.performed.size();
            seen.endedUnder = seen.endedUnder || p.app().ended();
            for (const auto& w : windows) seen.destroyedUnder = seen.destroyedUnder || w.isNull();
        });
        look.start(20);
        // What must happen behind the box is waited for, however slow the
        // machine; what must not is given the box's usual time.
        if (c.actionsWhileOpen > 0)
            boxes.holdWhile([&] { return p.platform.performed.size() < c.actionsWhileOpen; }, 30000);
        QTimer::singleShot(0, [&] { c.open(p); });

        QCOMPARE(p.runLoop(60000), 0);
        QCOMPARE(boxes.seen().size(), std::size_t{1});
        QCOMPARE(boxes.seen()[0].text, c.box);
        QVERIFY2(!seen.destroyedUnder, "a window was destroyed under the open box");
        QVERIFY2(!seen.endedUnder, "the program ended with the box open");
        QCOMPARE(seen.actionsWhileOpen, c.actionsWhileOpen);
        QCOMPARE(p.platform.performed, std::vector<PowerKind>(c.actions, PowerKind::PowerOff));
        QVERIFY(p.app().ended());
        QVERIFY(!p.platform.awake);
        QVERIFY(waitFor(
            [&] {
                const auto tops = QApplication::topLevelWidgets();
                return std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.isNull(); }) &&
                       std::none_of(tops.begin(), tops.end(), [](const QWidget* w) { return w->isVisible(); });
            },
            2000));
    }
};

namespace {
const RegisterSuite<ReentrancyTest> registered("Reentrancy");
}

}  // namespace tarvix::test

#include "reentrancy_test.moc"
