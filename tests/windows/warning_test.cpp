// The warning a minute before the action as Wine's notification area shows
// it: the program's icon stands there (Wine's own tray window, in explorer's
// process, is on screen and the icon answers NIM_MODIFY) from the tick with a
// minute left until the run ends, however it ends. A real click on the icon
// brings the main window to the front. A countdown of 61 s warns on its first
// tick.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

#include "main_window_fixture.hpp"
#include "tray.hpp"

namespace tarvix::test {
namespace {

constexpr DWORD kWaitMs = 5000;

// The window that owns the program's icon; the tray makes it with the first warning.
HWND iconOwner() {
    return FindWindowW(win::Tray::kWindowClass, nullptr);
}

// The icon is in the notification area: the area takes a change of it.
bool iconStands() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = iconOwner();
    data.uID = win::Tray::kIconId;
    data.uFlags = NIF_TIP;
    wcscpy(data.szTip, L"Tarvix");
    return data.hWnd && Shell_NotifyIconW(NIM_MODIFY, &data);
}

// Wine's notification area without a desktop tray: a window of its own, shown
// while it holds an icon, with a child window for each icon. Up to Wine 8 the
// X11 driver makes it; from Wine 9 on explorer's taskbar window stands in.
HWND wineTray() {
    for (const wchar_t* tray : {L"__winex11_standalone_tray", L"Shell_TrayWnd"})
        if (HWND h = FindWindowW(tray, nullptr)) return h;
    return nullptr;
}
bool wineTrayShows() {
    return wineTray() && IsWindowVisible(wineTray());
}
// The window of the program's icon in it.
HWND wineTrayIcon() {
    for (const wchar_t* icon : {L"__winex11_tray_icon", L"__wine_tray_icon"})
        if (HWND h = FindWindowExW(wineTray(), nullptr, icon, nullptr)) return h;
    return nullptr;
}

// A balloon is a tooltip window of explorer's process, on screen.
bool balloonShows() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND h, LPARAM out) -> BOOL {
            wchar_t cls[64]{};
            GetClassNameW(h, cls, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (pid == GetCurrentProcessId() || !IsWindowVisible(h) || std::wstring(cls) != L"tooltips_class32")
                return TRUE;
            *reinterpret_cast<HWND*>(out) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found != nullptr;
}

// A left click of the real mouse at the middle of a window.
void clickWithTheMouse(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

class Warning : public MainWindowOnScreen {
protected:
    void startCountdownOf61s() {
        typeOver(at("txtMin"), L"1");
        typeOver(at("txtSek"), L"1");
        click(at("cmd_start"));
    }
    // Up to the warning, with its icon on screen.
    void warn() {
        startCountdownOf61s();
        ASSERT_FALSE(iconStands()) << "no icon before the tick with a minute left";
        program.tick(WindowId::Main, "Timer1");
        ASSERT_EQ(textOf(at("Label5")), L"Countdown: 00:01:00");
        ASSERT_TRUE(iconStands());
        ASSERT_TRUE(program.pumpUntil(wineTrayShows, kWaitMs)) << "Wine's notification area shows the icon";
    }
    void expectIconGone() {
        EXPECT_FALSE(iconStands());
        EXPECT_TRUE(program.pumpUntil([] { return !wineTrayShows(); }, kWaitMs)) << "the notification area is empty";
    }
};

TEST_F(Warning, TheIconAndItsBalloonStandFromTheMinuteLeftUntilStoppen) {
    EXPECT_FALSE(wineTrayShows());
    warn();
    EXPECT_TRUE(program.pumpUntil(balloonShows, kWaitMs)) << "the balloon";
    click(at("cmd_stop"));
    EXPECT_EQ(textOf(at("Label5")), L"Aktion gestoppt.");
    expectIconGone();
}

TEST_F(Warning, AClickOnTheIconBringsTheMainWindowToTheFrontAndTheRunGoesOn) {
    warn();
    click(at("Command1"));
    ASSERT_TRUE(program.pumpUntil([&] { return GetForegroundWindow() == program.window(WindowId::About); }, kWaitMs));
    HWND icon = wineTrayIcon();
    ASSERT_TRUE(icon) << "Wine's window of the icon";
    POINT cursor{};
    GetCursorPos(&cursor);
    clickWithTheMouse(icon);
    EXPECT_TRUE(program.pumpUntil([&] { return GetForegroundWindow() == main; }, kWaitMs));
    // The pointer goes back, away from where later tests' windows appear.
    SetCursorPos(cursor.x, cursor.y);
    EXPECT_TRUE(IsWindowEnabled(at("cmd_stop")));
    EXPECT_TRUE(iconStands());
    // Closed by its user: a program torn down with the About window behind an
    // active main window makes it afresh while the main window goes.
    SendMessageW(program.window(WindowId::About), WM_CLOSE, 0, 0);
}

// Wine does not report a click on its balloon; Windows sends this.
TEST_F(Warning, AClickOnTheBalloonAsWindowsReportsItBringsTheMainWindowToTheFront) {
    warn();
    const unsigned front = program.app().frontRequests(WindowId::Main);
    SendMessageW(iconOwner(), win::Tray::kCallbackMessage, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, win::Tray::kIconId));
    EXPECT_EQ(program.app().frontRequests(WindowId::Main), front + 1);
}

// Explorer started again: its new notification area tells every top-level
// window, and the icon of a warning that stood is put there anew.
TEST_F(Warning, ANewNotificationAreaGetsTheStandingIconAgain) {
    warn();
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // The icon is lost with the old area.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = iconOwner();
    data.uID = win::Tray::kIconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(iconStands());
    PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    EXPECT_TRUE(program.pumpUntil(iconStands, kWaitMs)) << "the icon is back";
    EXPECT_TRUE(program.pumpUntil(wineTrayShows, kWaitMs));
    click(at("cmd_stop"));
    expectIconGone();

    // No warning stands: a new area gets nothing.
    PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    program.pump(500);
    EXPECT_FALSE(iconStands());
}

struct EndCase {
    const char* name;
    void (*end)(Program&, HWND main);
    bool programEnds;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class WarningEnds : public Warning, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WarningEnds, TakeTheIconAway) {
    warn();
    GetParam().end(program, main);
    EXPECT_EQ(program.app().ended(), GetParam().programEnds);
    expectIconGone();
}

INSTANTIATE_TEST_SUITE_P(Ends,
                         WarningEnds,
                         ::testing::Values(EndCase{"Firing",
                                                   [](Program& p, HWND) {
                                                       for (int i = 0; i < 61 && !p.app().ended(); ++i)
                                                           p.tick(WindowId::Main, "Timer1");
                                                   },
                                                   true},
                                           EndCase{"ClosingTheMainWindow",
                                                   [](Program&, HWND main) { SendMessageW(main, WM_CLOSE, 0, 0); },
                                                   true},
                                           EndCase{"ClosingTheMainWindowWithTheAboutWindowOpen",
                                                   [](Program& p, HWND main) {
                                                       click(p.control(WindowId::Main, "Command1"));
                                                       SendMessageW(main, WM_CLOSE, 0, 0);
                                                   },
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::test
