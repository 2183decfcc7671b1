#include "shell.hpp"

#include <utility>

namespace tarvix::win {

Shell::Shell(HINSTANCE instance, App& app, WindowsPlatform& platform)
    : instance_(instance), app_(app), platform_(platform) {
    platform_.setWindows(this);
}

Shell::~Shell() {
    for (auto& w : windows_)
        if (w) w->destroy();
    for (auto& w : retired_) w->destroy();
    platform_.setWindows(nullptr);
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
        if (r == -1) return 1;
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
    // A widget update may send messages that come back here; they are taken
    // care of by one more round instead of a nested one.
    if (syncing_) {
        again_ = true;
        return;
    }
    syncing_ = true;
    do {
        again_ = false;
        syncOnce();
    } while (again_);
    syncing_ = false;
    // A message sent to a window (WM_CLOSE from another program) is handled
    // inside GetMessage, which returns only for a posted one.
    if (app_.ended() && !quitPosted_) {
        quitPosted_ = true;
        PostQuitMessage(0);
    }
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
            auto fresh = std::make_unique<FormWindow>(*this, id, app_.generation(id));
            if (!fresh->create(*form)) {
                // Without its windows the program cannot go on.
                PostQuitMessage(1);
                continue;
            }
            frontSeen_[indexOf(id)] = app_.frontRequests(id);
            w = std::move(fresh);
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
