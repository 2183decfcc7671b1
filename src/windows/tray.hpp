// The warning before the action as a balloon of the notification area. The
// program's icon is put there for the warning and taken away with it, so
// nothing stays behind; a click on the balloon or the icon is handed on. When
// the notification area is made afresh (explorer restarted), a standing icon
// is put there again. shell32 loads with the first warning, never at the start.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

#include "win32_handles.hpp"

namespace tarvix::win {

class Tray {
public:
    // The notification area's callback message, and the icon's number.
    static constexpr UINT kCallbackMessage = WM_APP + 1;
    static constexpr UINT kIconId = 1;
    static constexpr const wchar_t* kWindowClass = L"TarvixTray";

    // chosen runs when the user clicks the balloon or the icon; it is the
    // owner's and may be empty.
    Tray(HINSTANCE instance, const std::function<void()>& chosen) : instance_(instance), chosen_(&chosen) {}
    // Takes the icon away.
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Adds the icon with its balloon, or gives the standing one the new text.
    // Without a notification area nothing shows.
    void show(const std::wstring& title, const std::wstring& text);
    void withdraw();

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool makeWindow();
    NOTIFYICONDATAW iconData() const;
    bool add();

    // Sent to every top-level window when the notification area is new.
    UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    std::wstring title_, text_;

    HINSTANCE instance_;
    // The icon's owner: a top-level window that is never shown, since only
    // those hear the notification area's broadcast.
    HWND window_ = nullptr;
    UniqueIcon icon_;
    bool shown_ = false;
    const std::function<void()>* chosen_;
};

}  // namespace tarvix::win
