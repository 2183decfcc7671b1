// Puts one scene of the Linux program on screen for docs/take-linux-screenshots.sh:
//
//   tarvix_linux_scenes splash|main-idle|main-running|about RECTFILE
//
// It runs the real windows on the test platform, whose power actions, process
// starts and links are records only, so nothing shown here can act on the
// computer. Once the scene stands it writes the screen rectangle of the window
// to photograph ("left top width height", frame included) to RECTFILE and holds
// the scene still, with every timer tick dropped, until it is ended or a
// minute passes.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "form_widget.hpp"
#include "harness.hpp"

namespace {

using tarvix::WindowId;
using namespace tarvix::test;

bool setUp(Program& program, const QString& scene, WindowId& shown) {
    program.start();
    shown = WindowId::Start;
    if (scene == "splash") return true;
    program.skipSplash();
    shown = WindowId::Main;
    if (scene == "main-idle") return true;
    if (scene == "main-running") {
        // 0 h 10 min 0 s, three seconds into the run.
        auto* minutes = program.widget<QLineEdit>(WindowId::Main, "txtMin");
        minutes->setFocus();
        minutes->selectAll();
        paste(minutes, "10");
        QTest::mouseClick(program.widget<QPushButton>(WindowId::Main, "cmd_start"), Qt::LeftButton);
        for (int i = 0; i < 3; ++i) program.tick(WindowId::Main, "Timer1");
        return true;
    }
    if (scene == "about") {
        QTest::mouseClick(program.widget<QPushButton>(WindowId::Main, "Command1"), Qt::LeftButton);
        shown = WindowId::About;
        return true;
    }
    return false;
}

// Drops the ticks of the program's timers: the scene stands still.
class StillTimers : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) &&
               qobject_cast<tarvix::qt::FormWidget*>(watched->parent());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    const QString scene = QString::fromLocal8Bit(argv[1]);
    const QString rectFile = QString::fromLocal8Bit(argv[2]);

    Program program;
    program.platform.ms = 0;
    program.platform.now = kMorning;
    WindowId shown{};
    if (!setUp(program, scene, shown)) return 2;
    // Windows retired before the loop runs go now, not with the loop's end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StillTimers still;
    app.installEventFilter(&still);

    QTimer::singleShot(700, [&] {
        const QRect r = program.window(shown)->frameGeometry();
        QFile f(rectFile);
        if (f.open(QIODevice::WriteOnly))
            f.write(QString("%1 %2 %3 %4\n").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8());
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
