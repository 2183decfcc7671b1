/*
 * Keeps the Qt windows in step with the core and decides when the event loop is left. Events go
 * through forward() to the core, and sync() then brings every window in line, runs onSynced and
 * leaves the loop if the core has ended. Windows are made by make(), from widgets built ahead
 * where there are some, and given up through dispose(). exit() works only on a running loop, so
 * looping_ guards each call to it, and run() looks at failed_, ended() and quitting_ before it
 * enters the loop.
 */
#include "shell.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <utility>

#include "failure.hpp"
#include "tarvix_version.h"
#include "widgets.hpp"

namespace tarvix::qt {
Shell::Shell(App& app) : app_(app), lostWindows_([this](std::uint32_t id) { return windowLost(id); }) {
    // The core says when the program ends, not the last window Qt sees close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Shell::~Shell() {
    // Windows whose deleteLater() has not run yet; the QPointer of one already deleted is null,
    // and deleting null does nothing.
    for (auto& w : dying_) delete w.data();
}

void Shell::start() {
    app_.startUp();
    sync();
}

int Shell::run() {
    if (failed_) return kFailedExitCode;
    if (app_.ended() || quitting_) return 0;
    looping_ = true;
    const int result = QCoreApplication::exec();
    looping_ = false;
    return result;
}

void Shell::fail() noexcept {
    failOnce(
        failed_,
        [this] { windows_.forEach([](FormWidget& w) { w.retire(); }); },
        [] {
            QMessageBox box(QMessageBox::Critical,
                            QStringLiteral(TARVIX_TITLE),
                            qs(failureText(Failure::Unexpected)),
                            QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        },
        [this] {
            // Before the loop runs there is nothing to leave; run() then returns the same code
            // because of failed_.
            if (looping_) QCoreApplication::exit(kFailedExitCode);
        });
}

void Shell::sync() {
    if (failed_) return;
    windows_.bringInLine(app_, *this);
    if (onSynced) onSynced();
    if (app_.ended() && looping_) QCoreApplication::exit(0);
}

std::unique_ptr<FormWidget> Shell::make(WindowId id, const Form& form, unsigned generation) {
    std::unique_ptr<FormWidget> w;
    // Moving the prepared window out leaves its slot null, so a second window of the same id is
    // built afresh. Widgets made ahead carry generation 0 until adopt() gives them the real one.
    std::unique_ptr<FormWidget>* ahead =
        id == WindowId::Main ? &preparedMain_ : id == WindowId::Start ? &preparedStart_ : nullptr;
    if (ahead && *ahead) {
        w = std::move(*ahead);
        w->adopt(generation, form);
    } else {
        w = std::make_unique<FormWidget>(*this, id, generation);
        w->build(form);
    }
    w->present();
    return w;
}

void Shell::prepareStart() {
    tarvix::prepareAhead(app_, WindowId::Start, preparedStart_, [this](const Form& design) {
        auto w = std::make_unique<FormWidget>(*this, WindowId::Start, 0);
        w->build(design);
        // Not rendered ahead: its first paint is the one on screen.
        w->ensurePolished();
        // Asking for the id makes Qt create the native window now, while it is still hidden.
        w->winId();
        return w;
    });
}

void Shell::firstPainted(WindowId id) {
    if (id != WindowId::Start || preparing_) return;
    // Never set back, so the main window is prepared at most once, however often the splash
    // reports a first paint.
    preparing_ = true;
    // After this frame has gone to the screen.
    QTimer::singleShot(0, this, &Shell::prepareMain);
}

void Shell::prepareMain() {
    tarvix::prepareAhead(app_, WindowId::Main, preparedMain_, [this](const Form& design) {
        auto w = std::make_unique<FormWidget>(*this, WindowId::Main, 0);
        w->build(design);
        w->prepare();
        return w;
    });
}

void Shell::retire(FormWidget& window) {
    window.retire();
}

void Shell::dispose(std::unique_ptr<FormWidget> window) {
    std::erase_if(dying_, [](const QPointer<FormWidget>& w) { return w.isNull(); });
    dying_.emplace_back(window.get());
    window.release()->deleteLater();
}

void Shell::quitRequested() {
    if (failed_ || app_.ended()) return;
    // Each window is asked for just before its own event, since closing About may already have
    // changed what is loaded.
    for (const WindowId id : {WindowId::About, WindowId::Main})
        if (app_.loaded(id)) forward([id](App& a) { a.closeRequested(id); });
    if (app_.ended()) return;
    // Before the event loop runs (a bus call's wait at the start), exit()
    // would be forgotten by exec().
    quitting_ = true;
    if (looping_) QCoreApplication::exit(0);
}

bool Shell::windowLost(std::uint32_t nativeId) {
    bool ours = false;
    windows_.forEach([&](FormWidget& w) {
        // internalWinId() only reads the id; winId() would create a native window for a widget
        // without one.
        if (w.isVisible() && w.internalWinId() == nativeId) {
            // The timer belongs to the window, so it is dropped if the window is deleted first.
            ours = true;
            // From the event loop, not from inside Qt's reading of X events.
            QTimer::singleShot(0, &w, [&w] { w.nativeWindowLost(); });
        }
    });
    return ours;
}

void Shell::modalBegins(std::optional<WindowId>) {
    sync();
}

}  // namespace tarvix::qt
