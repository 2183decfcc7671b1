#include "shell.hpp"

#include <utility>

#include "tarvix_version.h"
#include "ui_thread.hpp"

namespace tarvix::win {

const wchar_t* failureText(const std::exception_ptr& why) noexcept {
    try {
        if (why) std::rethrow_exception(why);
    } catch (const WindowNotCreated&) {
        return L"Ein Fenster von Tarvix konnte nicht geöffnet werden. Das Programm wird beendet.";
    } catch (...) {
    }
    return L"In Tarvix ist ein unerwarteter Fehler aufgetreten. Das Programm wird beendet.";
}

void tellUser(const wchar_t* text) noexcept {
    MessageBoxW(nullptr, text, L"" TARVIX_TITLE, MB_OK | MB_ICONERROR);
}

Shell::Shell(HINSTANCE instance, App& app) : instance_(instance), app_(app) {}

Shell::~Shell() {
    for (auto& w : windows_)
        if (w) w->destroy();
    for (auto& w : retired_) w->destroy();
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
        if (r == -1) return kFailedExitCode;
        dispatch(msg);
    }
}

void Shell::dispatch(MSG& msg) {
    bool handled = false;
    for (WindowId id : kWindowIds) {
        FormWindow* w = window(id);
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
    // A widget update may send messages that come back here; they are taken
    // care of by one more round instead of a nested one.
    if (syncing_) {
        again_ = true;
        return;
    }
    syncing_ = true;
    const struct Round {
        bool& syncing;
        ~Round() { syncing = false; }
    } round{syncing_};
    do {
        again_ = false;
        syncOnce();
    } while (again_);
    // A message sent to a window (WM_CLOSE from another program) is handled
    // inside GetMessage, which returns only for a posted one.
    if (app_.ended() && !quitPosted_) {
        quitPosted_ = true;
        PostQuitMessage(0);
    }
}

void Shell::fail(const std::exception_ptr& why) noexcept {
    if (failed_) return;
    failed_ = true;
    // The windows show a state that can no longer be trusted; they go out of
    // sight at once and are destroyed with the shell, not under a procedure of
    // theirs that may still be running.
    for (auto& w : windows_)
        if (w) w->hide();
    for (auto& w : retired_) w->hide();
    tellUser(failureText(why));
    // After the box: WM_QUIT would end its own loop at once.
    if (!quitPosted_) {
        quitPosted_ = true;
        PostQuitMessage(kFailedExitCode);
    }
}

void Shell::firstFrameShown() {
    if (std::exchange(startedUp_, true)) return;
    UiThread::com();
    UiThread::commonControls();
}

void Shell::modalBegins(HWND owner) {
    std::vector<HWND>& held = held_.emplace_back();
    for (const auto& w : windows_)
        if (w && w->hwnd() && w->hwnd() != owner && IsWindowEnabled(w->hwnd())) {
            EnableWindow(w->hwnd(), FALSE);
            held.push_back(w->hwnd());
        }
}

void Shell::modalEnds() {
    if (held_.empty()) return;
    for (HWND h : held_.back())
        if (IsWindow(h)) EnableWindow(h, TRUE);
    held_.pop_back();
}

void Shell::syncOnce() {
    for (WindowId id : kWindowIds) {
        const FormWindow* w = window(id);
        if (w && (!app_.loaded(id) || app_.generation(id) != w->generation())) retire(id);
    }
    // Gone before anything new shows: the splash and the main window are never
    // on screen together.
    if (!app_.busy())
        for (auto& w : retired_) w->destroy();

    for (WindowId id : kWindowIds) {
        const Form* form = std::as_const(app_).form(id);
        if (!form) continue;
        auto& w = windows_[indexOf(id)];
        if (!w) {
            w = FormWindow::create(*this, *form, app_.generation(id));
            if (!w) throw WindowNotCreated(id);
            frontSeen_[indexOf(id)] = app_.frontRequests(id);
            w->sync(*form);
            w->show();
            continue;
        }
        w->sync(*form);
        if (frontSeen_[indexOf(id)] != app_.frontRequests(id)) {
            frontSeen_[indexOf(id)] = app_.frontRequests(id);
            w->bringToFront();
        }
    }
}

void Shell::retire(WindowId id) {
    auto& w = windows_[indexOf(id)];
    w->hide();
    retired_.push_back(std::move(w));
}

void Shell::collectRetired() {
    if (app_.busy() || retired_.empty()) return;
    for (auto& w : retired_) w->destroy();
    retired_.clear();
}

}  // namespace tarvix::win
