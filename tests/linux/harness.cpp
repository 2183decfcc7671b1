/*
 * Runs the program's core and Qt shell inside a test, on a platform object the test controls, and
 * gives the test ways to drive and watch them. A Program hooks the platform's callbacks to the
 * shell; tests then fire timers by hand through tick() or let real ones run in runLoop(), and send
 * input through the native windows. The watchers beside it work from the event loop, as
 * application-wide event filters or a polling timer, so they act only while events are being
 * processed.
 */
#include "harness.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

#include "application.hpp"
#include "form_widget.hpp"

namespace tarvix::test {

Program::Program() : app_(std::make_unique<App>(platform)), shell_(std::make_unique<qt::Shell>(*app_)) {
    platform.setModalHost(shell_.get());
    // With a plain QApplication, as in fake_tarvix, the cast yields null and no failure hook is
    // installed.
    if (auto* a = dynamic_cast<qt::Application*>(QCoreApplication::instance()))
        a->onFailure = [this] { shell_->fail(); };
    platform.onWarningCancelled([this] { shell_->forward([](App& a) { a.warningCancelled(); }); });
    platform.onResumed([this] { shell_->forward([](App& a) { a.resumed(); }); });
    platform.onWarningChosen([this] { shell_->forward([](App& a) { a.warningChosen(); }); });
}

// The callbacks capture this and reach through shell_, so they are cleared before the shell is
// destroyed.
Program::~Program() {
    platform.onWarningChosen(nullptr);
    platform.onResumed(nullptr);
    platform.onWarningCancelled(nullptr);
    if (auto* a = dynamic_cast<qt::Application*>(QCoreApplication::instance())) a->onFailure = nullptr;
    shell_.reset();
    platform.setModalHost(nullptr);
    // Windows handed to Qt for deletion go now, before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Program::start() {
    shell_->start();
}

bool Program::openMainWindow() {
    platform.now = kMorning;
    start();
    skipSplash();
    return QTest::qWaitForWindowActive(window(WindowId::Main));
}

void Program::skipSplash() {
    tick(WindowId::Start, "Timer1");
}

// Fires one timer by hand instead of waiting for it. Returns false, with the clock untouched, when
// the window does not exist or the timer is not running.
bool Program::tick(WindowId id, std::string_view timer) {
    qt::FormWidget* w = window(id);
    if (!w) return false;
    const std::size_t row = windowSpec(id).rowOf(timer);
    if (!w->timerRunning(row)) return false;
    // The clock moves before the handler runs, so the handler sees the interval as elapsed: at
    // 5000 ms, a 1000 ms timer fires at 6000.
    if (platform.ms) *platform.ms += app_->form(id)->control(row).interval();
    return w->tickTimer(row);
}

QWidget* Program::control(WindowId id, std::string_view name, int index) const {
    qt::FormWidget* w = window(id);
    return w ? w->control(windowSpec(id).rowOf(name, index)) : nullptr;
}

const Control& Program::state(WindowId id, std::string_view name, int index) const {
    return app_->form(id)->control(name, index);
}

// Returns the program's own exit code, or -1 when timeoutMs passes first. The flag decides this,
// whatever run() makes of the guard's exit code. The guard is local, so it cannot end a later
// loop.
int Program::runLoop(int timeoutMs) {
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(-1);
    });
    guard.start(timeoutMs);
    const int result = shell_->run();
    return timedOut ? -1 : result;
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

ActivateOnShow::ActivateOnShow() {
    qApp->installEventFilter(this);
}

ActivateOnShow::~ActivateOnShow() {
    qApp->removeEventFilter(this);
}

bool ActivateOnShow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) {
            const QPointer<QWidget> shown(w);
            // An event filter sees Show before the widget handles it, so activation waits for the
            // next pass of the event loop. By then the window may be hidden or gone, hence the
            // checks.
            QTimer::singleShot(0, w, [shown] {
                if (!shown || !shown->isVisible()) return;
                // Qt 6.8 deprecates it for activateWindow(), which asks the window system and
                // so needs a window manager; the tests run without one.
                QT_WARNING_PUSH
                QT_WARNING_DISABLE_DEPRECATED
                QApplication::setActiveWindow(shown);
                QT_WARNING_POP
            });
        }
    }
    return false;
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() alone can leave deleteLater() objects alive, and a condition waiting for
        // a window to go would then not be met.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(2);
    }
    return true;
}

// Goes to the native window, so Qt picks the receiver by focus, as with a real key press.
void key(QWidget* window, int k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window->window()->windowHandle(), static_cast<Qt::Key>(k), modifiers);
}

// A negative x in the point selects the middle of the widget. The click enters at the top-level
// window, so Qt's own hit testing finds the target.
void clickThroughWindow(QWidget* w, QPoint at) {
    if (at.x() < 0) at = w->rect().center();
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
}

void paste(QWidget* edit, const QString& text) {
    // The headless compositor of the wayland runs has no seat, and a Wayland
    // clipboard belongs to one: there the text goes in as a paste puts it,
    // replacing the selection in one edit.
    if (onWayland()) {
        if (auto* line = qobject_cast<QLineEdit*>(edit)) line->insert(text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
}

MessageBoxes::MessageBoxes(int closeAfterMs, std::function<void(QMessageBox&)> whileOpen)
    : closeAfterMs_(closeAfterMs), whileOpen_(std::move(whileOpen)) {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxes::poll);
    timer_.start(10);
}

// Records each new visible box once, then clicks Ok on those open long enough. With closeAfterMs_
// at 200, a box first seen at 1000 ms is clicked by the first poll at 1200 or later, unless held()
// delays it. A box without an Ok button stays open.
void MessageBoxes::poll() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        const bool known = std::any_of(open_.begin(), open_.end(), [&](const auto& o) { return o.first == box; });
        if (known) continue;
        Box seen{box->windowTitle(), box->text(), {}, box->windowModality() == Qt::ApplicationModal};
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        seen_.push_back(seen);
        open_.emplace_back(box, clock.elapsed());
        // Runs after the box is entered in open_, so a poll from an event loop nested in the
        // callback does not record it twice.
        if (whileOpen_) whileOpen_(*box);
    }
    for (auto& [box, since] : open_) {
        if (!box || !box->isVisible() || clock.elapsed() - since < closeAfterMs_) continue;
        if (held(clock.elapsed() - since)) continue;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
    }
}

void MessageBoxes::holdWhile(std::function<bool()> waiting, int capMs) {
    waiting_ = std::move(waiting);
    capMs_ = capMs;
}

// Keeps a box open while waiting_ is true and for 200 ms after it is first found false: if that is
// at 1000 ms, the hold lasts until 1200. The cap counts from the box's first sighting and
// overrides both.
bool MessageBoxes::held(qint64 openMs) {
    if (!waiting_ || openMs >= capMs_) return false;
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    if (waiting_()) return true;
    // A few looks of a 20 ms poll after it happened.
    if (doneAtMs_ < 0) doneAtMs_ = clock.elapsed();
    return clock.elapsed() - doneAtMs_ < 200;
}

VisibleWindows::VisibleWindows() {
    qApp->installEventFilter(this);
}

VisibleWindows::~VisibleWindows() {
    qApp->removeEventFilter(this);
}

bool VisibleWindows::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && qobject_cast<qt::FormWidget*>(watched)) {
        int visible = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<qt::FormWidget*>(w) && w->isVisible()) ++visible;
        // Keeps the peak, not the current count: 1, 2, 1 leaves 2, so even a brief overlap of two
        // windows shows.
        most_ = std::max(most_, visible);
    }
    return false;
}

}  // namespace tarvix::test
