// The real program `tarvix` as a desktop starts it: on a virtual X display
// (Xvfb), driven from outside with xdotool as another X client would, its
// logind mocked on a private system bus. What a user meets on a real desktop:
// Qt's own command-line options change nothing, a small screen at a high scale
// factor keeps every window in reach, a native window destroyed by another
// client closes like a window the user closes, and without a display the
// program says so in one German line.
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "bus_harness.hpp"
#include "display.hpp"
#include "layout.hpp"
#include "test_main.hpp"
#include "widgets.hpp"

namespace tarvix::test {
namespace {

// A virtual X display of its own, no window manager: windows stand exactly where the program puts them.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height) {
        // A number of its own, far from the low ones other virtual displays on
        // this machine take first; the next one where it is taken.
        static int next = 300 + static_cast<int>(QCoreApplication::applicationPid() % 600);
        for (int tries = 0; tries < 20 && display_.isEmpty(); ++tries) {
            const QString name = ":" + QString::number(next++);
            xvfb_.setProgram("Xvfb");
            // -noreset: one program ends and the next one connects at once,
            // which a reset between them would refuse.
            // Its log is nobody's to read: a full pipe would stop the server.
            xvfb_.setStandardErrorFile(QProcess::nullDevice());
            // No reset when its last client leaves: the xdotool calls that look for
            // a window come and go, and a program connecting during a reset fails.
            xvfb_.setArguments({name,
                                "-noreset",
                                "-displayfd",
                                "1",
                                "-screen",
                                "0",
                                QString("%1x%2x24").arg(width).arg(height),
                                "-nolisten",
                                "tcp",
                                "-noreset"});
            xvfb_.start();
            if (xvfb_.waitForReadyRead(10000)) {
                display_ = name;
            } else {
                xvfb_.kill();
                xvfb_.waitForFinished(5000);
            }
        }
    }
    ~VirtualDisplay() {
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }
    const QString& name() const { return display_; }

private:
    QProcess xvfb_;
    QString display_;
};

QProcessEnvironment programEnvironment(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v :
         {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR"})
        env.remove(v);
    env.insert("DISPLAY", display);
    env.insert("LC_ALL", "C.UTF-8");
    return env;
}

// xdotool on the display; its output, trimmed.
QString xdotool(const QString& display, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// The first visible window whose title is exactly `title`, waiting for it; empty when none came.
QString waitForWindow(const QString& display, const QString& title, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString ids =
            xdotool(display, {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
        if (!ids.isEmpty()) return ids.split('\n').first();
        QTest::qWait(20);
    }
    return {};
}

QRect windowRect(const QString& display, const QString& id) {
    const QString shell = xdotool(display, {"getwindowgeometry", "--shell", id});
    QRect r;
    for (const QString& line : shell.split('\n')) {
        const auto kv = line.split('=');
        if (kv.size() != 2) continue;
        const int v = kv[1].toInt();
        if (kv[0] == "X") r.moveLeft(v);
        if (kv[0] == "Y") r.moveTop(v);
        if (kv[0] == "WIDTH") r.setWidth(v);
        if (kv[0] == "HEIGHT") r.setHeight(v);
    }
    return r;
}

// A control's middle on the screen, in a window at scale 1.
QPoint controlMiddle(const QRect& window, const WindowSpec& ws, std::string_view name) {
    return window.topLeft() + qt::pixelRect(ws.clientRect(ws.rowOf(name))).center();
}

void click(const QString& display, QPoint at) {
    xdotool(display, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QImage screenshot(const QString& display, const QString& id, const QString& file) {
    QProcess p;
    p.start("import", {"-display", display, "-window", id, file});
    p.waitForFinished(10000);
    return QImage(file);
}

bool hasWindowIcon(const QString& display, const QString& id) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start("xprop", {"-id", id, "_NET_WM_ICON"});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().contains("Icon (");
}

// Inside the screen, the top-left corner first: where the window is larger
// than the screen, its top-left corner is the screen's.
bool keptInReach(const QRect& w, const QSize& screen) {
    const bool across = w.width() > screen.width() ? w.left() == 0 : w.left() >= 0 && w.right() < screen.width();
    const bool down = w.height() > screen.height() ? w.top() == 0 : w.top() >= 0 && w.bottom() < screen.height();
    return across && down;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualDisplay> display_;
    QTemporaryDir dir_;
    QImage plainTop_;

    QString display() const { return display_->name(); }

    std::unique_ptr<QProcess> startProgram(const QStringList& args = {}, const QProcessEnvironment& extra = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = programEnvironment(display());
        for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(TARVIX_PROGRAM, args);
        p->waitForStarted();
        return p;
    }

    static void end(QProcess& p) {
        if (p.state() == QProcess::NotRunning) return;
        p.terminate();
        if (!p.waitForFinished(5000)) p.kill();
        p.waitForFinished(5000);
    }

    // The top band of the main window: the title on the left, "Info" on the right.
    QImage topBand(const QString& id, const QString& name) {
        const QImage shot = screenshot(display(), id, dir_.filePath(name + ".png"));
        return shot.copy(0, 0, shot.width(), qt::pixels(mainWindow().find("Frame1")->top));
    }

private slots:
    void initTestCase() {
        display_ = std::make_unique<VirtualDisplay>(1024, 768);
        QVERIFY2(!display().isEmpty(), "Xvfb did not start");
        xdotool(display(), {"mousemove", "0", "0"});
        auto plain = startProgram();
        const QString main = waitForWindow(display(), "Tarvix");
        QVERIFY(!main.isEmpty());
        QTest::qWait(300);
        plainTop_ = topBand(main, "plain");
        end(*plain);
    }

    void qtOptionsOnTheCommandLineChangeNothing_data() {
        QTest::addColumn<QStringList>("args");
        const QString sheet = dir_.filePath("magenta.qss");
        QFile f(sheet);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("* { background-color: #ff00ff; color: #ff00ff; }\n");
        f.close();
        QTest::newRow("-reverse") << QStringList{"-reverse"};
        QTest::newRow("-stylesheet") << QStringList{"-stylesheet", sheet};
        QTest::newRow("both, the long way") << QStringList{"--reverse", "--stylesheet=" + sheet};
    }
    void qtOptionsOnTheCommandLineChangeNothing() {
        QFETCH(QStringList, args);
        xdotool(display(), {"mousemove", "0", "0"});
        auto program = startProgram(args);
        const QString main = waitForWindow(display(), "Tarvix");
        QVERIFY(!main.isEmpty());
        QTest::qWait(300);
        // Not mirrored, not restyled: the title and "Info" look as without options.
        const QImage band = topBand(main, "options");
        QCOMPARE(band.size(), plainTop_.size());
        QVERIFY(band == plainTop_);
        const QImage whole = screenshot(display(), main, dir_.filePath("whole.png"));
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                QVERIFY2(whole.pixelColor(x, y) != QColor(255, 0, 255), "the style sheet was read");
        // "Info" is where the table puts it, and opens the About window.
        click(display(), controlMiddle(windowRect(display(), main), mainWindow(), "Command1"));
        QVERIFY(!waitForWindow(display(), "Info zu Tarvix").isEmpty());
        end(*program);
    }

    void theAboutWindowShowsNoIconAndTheMainWindowTheProgramIcon() {
        auto program = startProgram();
        const QString main = waitForWindow(display(), "Tarvix");
        QVERIFY(!main.isEmpty());
        QVERIFY(hasWindowIcon(display(), main));
        click(display(), controlMiddle(windowRect(display(), main), mainWindow(), "Command1"));
        const QString about = waitForWindow(display(), "Info zu Tarvix");
        QVERIFY(!about.isEmpty());
        QVERIFY(!hasWindowIcon(display(), about));
        end(*program);
    }

    void aSmallScreenAtAHighScaleFactorKeepsEveryWindowInReach_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("640 x 480 at 3") << 3;
        QTest::newRow("640 x 480 at 2") << 2;
    }
    void aSmallScreenAtAHighScaleFactorKeepsEveryWindowInReach() {
        QFETCH(int, scale);
        const QSize screen(640, 480);
        VirtualDisplay small(screen.width(), screen.height());
        QVERIFY(!small.name().isEmpty());
        QProcess program;
        QProcessEnvironment env = programEnvironment(small.name());
        env.insert("QT_SCALE_FACTOR", QString::number(scale));
        program.setProcessEnvironment(env);
        program.start(TARVIX_PROGRAM, QStringList{});
        struct Seen {
            const char* title;
            const WindowSpec& spec;
        };
        for (const Seen& s : {Seen{"Form1", startWindow()}, Seen{"Tarvix", mainWindow()}}) {
            const QString id = waitForWindow(small.name(), s.title);
            QVERIFY2(!id.isEmpty(), s.title);
            const QRect r = windowRect(small.name(), id);
            // The scale factor, an environment variable, still reaches Qt.
            QCOMPARE(r.width(), qt::pixels(s.spec.clientWidth) * scale);
            QVERIFY2(keptInReach(r, screen), qPrintable(QString("%1 at %2,%3").arg(s.title).arg(r.x()).arg(r.y())));
        }
        // "Info" has the focus; it may lie off the screen, Space reaches it.
        xdotool(small.name(), {"key", "space"});
        const QString about = waitForWindow(small.name(), "Info zu Tarvix");
        QVERIFY(!about.isEmpty());
        const QRect r = windowRect(small.name(), about);
        QVERIFY2(keptInReach(r, screen), qPrintable(QString("About at %1,%2").arg(r.x()).arg(r.y())));
        end(program);
    }

    void aNativeWindowDestroyedFromOutsideClosesLikeTheUsersClose_data() {
        QTest::addColumn<bool>("aboutOpen");
        QTest::newRow("the main window alone") << false;
        QTest::newRow("with the About window open") << true;
    }
    void aNativeWindowDestroyedFromOutsideClosesLikeTheUsersClose() {
        QFETCH(bool, aboutOpen);
        const auto logind = DBusMock::logind();
        auto program = startProgram();
        const QString main = waitForWindow(display(), "Tarvix");
        QVERIFY(!main.isEmpty());
        const QRect at = windowRect(display(), main);
        // A run of 3 s, as the user starts it: "Herunterfahren" is chosen.
        click(display(), controlMiddle(at, mainWindow(), "txtSek"));
        xdotool(display(), {"key", "ctrl+a", "3"});
        click(display(), controlMiddle(at, mainWindow(), "cmd_start"));
        QElapsedTimer sinceStart;
        sinceStart.start();
        QTRY_VERIFY_WITH_TIMEOUT(!logind->calls("Inhibit").empty(), 5000);
        QString about;
        if (aboutOpen) {
            click(display(), controlMiddle(at, mainWindow(), "Command1"));
            about = waitForWindow(display(), "Info zu Tarvix");
            QVERIFY(!about.isEmpty());
        }

        xdotool(display(), {"windowclose", main});
        if (aboutOpen) {
            // The About window keeps the program alive; the run is gone with the main window.
            QTest::qWait(5000 - static_cast<int>(sinceStart.elapsed()));
            QCOMPARE(program->state(), QProcess::Running);
            QVERIFY(!waitForWindow(display(), "Info zu Tarvix", 1000).isEmpty());
            xdotool(display(), {"windowclose", about});
        }
        QVERIFY(program->waitForFinished(5000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        for (const QString method : {"PowerOff", "Reboot", "Suspend", "Hibernate"})
            QVERIFY2(logind->calls(method).empty(), qPrintable(method));
        QVERIFY(logind->calls("Lock", kLogindSession).empty());
    }

    void withoutADisplayTheProgramSaysSoInOneGermanLine_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("nothing set") << QStringList{};
        QTest::newRow("an X display nobody serves") << QStringList{"DISPLAY=:31999"};
        QTest::newRow("xcb chosen, no X display") << QStringList{"QT_QPA_PLATFORM=xcb"};
        QTest::newRow("wayland chosen, no compositor")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-nowhere"};
        QTest::newRow("a list, neither answering") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:31999"};
        QTest::newRow("a Wayland session, no compositor")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-nowhere"};
    }
    void withoutADisplayTheProgramSaysSoInOneGermanLine() {
        QFETCH(QStringList, settings);
        QTemporaryDir runtime;
        QProcessEnvironment env = programEnvironment({});
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        for (const QString& s : settings) env.insert(s.section('=', 0, 0), s.section('=', 1));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(TARVIX_PROGRAM, QStringList{});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 QString("Tarvix: Keine grafische Anzeige gefunden.\n"));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
};

}  // namespace tarvix::test

TARVIX_LINUX_TEST_MAIN(tarvix::test::DesktopTest)
#include "desktop_test.moc"
