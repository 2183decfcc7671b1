/*
 * Runs the message loop and keeps the real windows in step with the core's. Events reach the core
 * through forward or apply; sync then lets the window set compare both sides, with this object as
 * the toolkit that makes, retires and disposes of windows. Destroyed window objects wait in
 * destroyed_ until the loop frees them. After a failure failed_ stops further syncing, and sync
 * and fail share quitPosted_ so that WM_QUIT is posted once.
 */
#include "shell.hpp"

#include <utility>

#include "tarvix_version.h"
#include "text.hpp"
#include "ui_thread.hpp"

namespace tarvix::win {

Failure failureOf(const std::exception_ptr& why) noexcept {
    try {
        // An exception_ptr can only be examined by rethrowing it. A null one falls through to
        // Unexpected.
        if (why) std::rethrow_exception(why);
    } catch (const WindowNotCreated&) {
        return Failure::WindowNotCreated;
    } catch (...) {
    }
    return Failure::Unexpected;
}

void tellUser(Failure failure) noexcept {
    try {
        MessageBoxW(nullptr, widen(failureText(failure)).c_str(), L"" TARVIX_TITLE, MB_OK | MB_ICONERROR);
    } catch (...) {
        // Not even the text could be made: the exit code alone tells.
    }
}

Shell::Shell(HINSTANCE instance, App& app) : instance_(instance), app_(app) {}

Shell::~Shell() {
    // Done in the body, while destroyed_ still exists for dispose to append to.
    windows_.disposeAll(*this);
}

void Shell::start() {
    app_.startUp();
    sync();
}

int Shell::run() {
    MSG msg;
    for (;;) {
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) return static_cast<int>(msg.wParam);
        // GetMessageW returns -1 on an error, which a plain truth test would take for a message.
        if (r == -1) return kFailedExitCode;
        dispatch(msg);
    }
}

void Shell::dispatch(MSG& msg) {
    bool handled = false;
    for (WindowId id : kWindowIds) {
        FormWindow* w = window(id);
        // IsDialogMessageW dispatches what it accepts, so such a message must not be translated
        // and dispatched a second time.
        if (w && w->hwnd() && IsDialogMessageW(w->hwnd(), &msg)) {
            handled = true;
            break;
        }
    }
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    collectRetired();
}

HWND Shell::windowOf(WindowId id) const {
    const FormWindow* w = window(id);
    return w ? w->hwnd() : nullptr;
}

void Shell::sync() {
    if (failed_) return;
    if (const auto missing = windows_.bringInLine(app_, *this)) throw WindowNotCreated(*missing);
    // A message sent to a window (WM_CLOSE from another program) is handled
    // inside GetMessage, which returns only for a posted one.
    if (app_.ended() && !quitPosted_) {
        quitPosted_ = true;
        PostQuitMessage(0);
    }
}

void Shell::fail(const std::exception_ptr& why) noexcept {
    failOnce(
        failed_,
        [this] { windows_.forEach([](FormWindow& w) { w.retire(); }); },
        [&why] { tellUser(failureOf(why)); },
        [this] {
            // After the box: WM_QUIT would end its own loop at once.
            if (!quitPosted_) {
                quitPosted_ = true;
                PostQuitMessage(kFailedExitCode);
            }
        });
}

void Shell::firstFrameShown() {
    if (std::exchange(startedUp_, true)) return;
    UiThread::com();
    UiThread::commonControls();
    prepareMain();
}

void Shell::prepareMain() {
    tarvix::prepareAhead(app_, WindowId::Main, preparedMain_, [this](const Form& design) {
        return FormWindow::create(*this, design, 0);
    });
}

void Shell::modalBegins(std::optional<WindowId> ownerId) {
    sync();
    const HWND owner = ownerId ? windowOf(*ownerId) : nullptr;
    // An entry is pushed even if it stays empty, so that each modalEnds has its own to pop. Only
    // windows still enabled are recorded: if a first box disabled B and C, a second one on top
    // holds neither, and its end leaves both disabled for the first.
    std::vector<HWND>& held = held_.emplace_back();
    windows_.forEach([&](const FormWindow& w) {
        if (w.hwnd() && w.hwnd() != owner && IsWindowEnabled(w.hwnd())) {
            EnableWindow(w.hwnd(), FALSE);
            held.push_back(w.hwnd());
        }
    });
}

void Shell::modalEnds() {
    if (held_.empty()) return;
    for (HWND h : held_.back())
        if (IsWindow(h)) EnableWindow(h, TRUE);
    held_.pop_back();
}

std::unique_ptr<FormWindow> Shell::make(WindowId id, const Form& form, unsigned generation) {
    std::unique_ptr<FormWindow> w;
    if (id == WindowId::Main && preparedMain_ && preparedMain_->hwnd()) {
        w = std::move(preparedMain_);
        // The prepared window was created with generation 0 and takes its real one here.
        w->adopt(generation);
    } else {
        w = FormWindow::create(*this, form, generation);
    }
    if (!w) return nullptr;
    // Everything the core's state can change, made ahead or not.
    w->sync(form);
    // Shown only after the sync, so it never appears with outdated contents.
    w->present();
    return w;
}

void Shell::retire(FormWindow& window) {
    window.retire();
}

void Shell::dispose(std::unique_ptr<FormWindow> window) {
    window->destroy();
    destroyed_.push_back(std::move(window));
}

void Shell::collectRetired() {
    windows_.disposeRetired(app_, *this);
    // While the core is busy the objects are kept; a later message frees them.
    if (!app_.busy()) destroyed_.clear();
}

}  // namespace tarvix::win
