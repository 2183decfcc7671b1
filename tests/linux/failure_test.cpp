// When the program cannot go on: an exception from inside a handler, on a
// click, on a real timer, or from anywhere else in the event loop. The user
// is told in a box captioned "Tarvix", the windows leave the screen, nothing
// more happens, and the event loop ends with code 1; no exception crosses
// Qt's event loop.
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <functional>
#include <stdexcept>

#include "harness.hpp"
#include "suites.hpp"

namespace tarvix::test {
namespace {

const QString kUnexpected =
    QStringLiteral("In Tarvix ist ein unerwarteter Fehler aufgetreten. Das Programm wird beendet.");

int boxesWith(const std::vector<MessageBoxes::Box>& boxes, const QString& text) {
    int n = 0;
    for (const auto& b : boxes)
        if (b.caption == QStringLiteral("Tarvix") && b.text == text) ++n;
    return n;
}

int visibleWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("tarvix::qt::FormWidget")) ++n;
    return n;
}

void chooseClockTimeAndStart(Program& p) {
    clickThroughWindow(p.control(WindowId::Main, "opt", 1));
    clickThroughWindow(p.control(WindowId::Main, "cmd_start"));
}

struct Fault {
    const char* name;
    std::function<void(Program&)> provoke;
};

// Each provokes its fault from inside the program's own event loop.
const Fault kFaults[] = {
    // The click on "Starten" asks to keep the computer awake.
    {"InAClick",
     [](Program& p) {
         p.platform.throwIn = "keepAwake";
         clickThroughWindow(p.control(WindowId::Main, "cmd_start"));
     }},
    // A clock-time run reads the clock on every tick of its real timer.
    {"OnARealTimer",
     [](Program& p) {
         chooseClockTimeAndStart(p);
         p.platform.throwIn = "localNow";
     }},
    // Outside any handler of the core: a slot of the event loop's own.
    {"InAnotherSlot", [](Program&) { throw std::runtime_error("a slot failed"); }},
};

}  // namespace

class FailureTest : public QObject {
    Q_OBJECT
private slots:
    void anExceptionEndsTheProgramWithABoxAndCodeOne_data() {
        QTest::addColumn<int>("fault");
        for (int i = 0; i < static_cast<int>(std::size(kFaults)); ++i) QTest::newRow(kFaults[i].name) << i;
    }

    void anExceptionEndsTheProgramWithABoxAndCodeOne() {
        QFETCH(int, fault);
        Program p;
        QVERIFY(p.openMainWindow());
        MessageBoxes boxes(200);
        QTimer::singleShot(0, [&] { kFaults[fault].provoke(p); });
        const int code = p.runLoop(10000);
        p.platform.throwIn.clear();  // the end of the program withdraws the keep-awake wish
        QCOMPARE(code, 1);
        QCOMPARE(boxesWith(boxes.seen(), kUnexpected), 1);
        QCOMPARE(boxes.seen().size(), std::size_t{1});
        QVERIFY(p.shell().failed());
        QCOMPARE(visibleWindows(), 0);
        QVERIFY(p.platform.performed.empty());
    }
};

static const RegisterSuite<FailureTest> registered("Failure");

}  // namespace tarvix::test

#include "failure_test.moc"
