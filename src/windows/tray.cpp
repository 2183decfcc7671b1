/*
 * Keeps one icon with its balloon in the notification area, tied to a window that is never shown.
 * The first show makes that window and loads the icon; shown_ then decides whether a later show
 * changes the standing icon or adds it, and whether withdraw has anything to remove. The shell's
 * messages arrive in procedure, which finds its Tray through the window's user data and runs the
 * owner's function on a click.
 */
#include "tray.hpp"

#include <shellapi.h>

#include "debug_log.hpp"
#include "picture.hpp"
#include "resource_ids.h"

namespace tarvix::win {
Tray::~Tray() {
    // The icon goes first, since its removal names it by window_, which must still exist.
    withdraw();
    if (window_) DestroyWindow(window_);
}

bool Tray::makeWindow() {
    if (window_) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance_;
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(
        WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    // Messages sent while the window is being created come before this, so procedure has to cope
    // with a null self.
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window_ != nullptr;
}

NOTIFYICONDATAW Tray::iconData() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_INFO;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon_.get();
    // Cut to the fields' sizes, always terminated.
    lstrcpynW(data.szTip, title_.c_str(), ARRAYSIZE(data.szTip));
    lstrcpynW(data.szInfo, text_.c_str(), ARRAYSIZE(data.szInfo));
    lstrcpynW(data.szInfoTitle, title_.c_str(), ARRAYSIZE(data.szInfoTitle));
    data.dwInfoFlags = NIIF_USER;  // the program's icon in the balloon too
    data.hBalloonIcon = icon_.get();
    return data;
}

bool Tray::add() {
    NOTIFYICONDATAW data = iconData();
    if (!Shell_NotifyIconW(NIM_ADD, &data)) {
        debugLogError(L"the notification area refused the icon", GetLastError());
        return false;
    }
    // The version belongs to the icon just added, so it is set after every NIM_ADD, also when the
    // area was made afresh.
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

void Tray::show(const std::wstring& title, const std::wstring& text) {
    if (!makeWindow()) return;
    if (!icon_) icon_ = loadIcon(instance_, IDI_TARVIX, GetSystemMetrics(SM_CXSMICON));
    // Kept in the object because iconData reads them, also when procedure adds the icon again
    // later.
    title_ = title;
    text_ = text;
    if (shown_) {
        NOTIFYICONDATAW data = iconData();
        Shell_NotifyIconW(NIM_MODIFY, &data);
        return;
    }
    // A refused icon leaves shown_ false, so the next show tries to add it again instead of
    // changing one that is not there.
    shown_ = add();
}

void Tray::withdraw() {
    if (!shown_) return;
    shown_ = false;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
}

LRESULT CALLBACK Tray::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Tray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The number is registered at run time, so it cannot be a case label. It is 0 when registering
    // failed, and WM_NULL is 0 as well, hence the second test.
    if (self && message == self->taskbarCreated_ && message != 0) {
        // The new area knows nothing of the icon that stood in the old one.
        if (self->shown_) self->add();
        return 0;
    }
    if (message != kCallbackMessage) return DefWindowProcW(window, message, wParam, lParam);
    // The event is the low word in both forms of the callback (version 4 and before).
    switch (LOWORD(lParam)) {
        case NIN_BALLOONUSERCLICK:
        case NIN_KEYSELECT:
        case WM_LBUTTONUP:
            // A click already queued can arrive after withdraw, and shown_ drops it. The function
            // is read through the pointer at the click, so it must outlive this object.
            if (self && self->shown_ && *self->chosen_) (*self->chosen_)();
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace tarvix::win
