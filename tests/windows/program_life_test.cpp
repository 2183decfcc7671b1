// Start-up with the splash window, and every way the program ends.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace tarvix::test {
namespace {

// Counts our top-level windows on screen each time one of them is shown or
// hidden, so that a moment with two of them visible cannot slip through.
class VisibleWindows {
public:
    VisibleWindows() : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId())) {
        current_ = this;
    }
    ~VisibleWindows() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    int most() const { return most_; }

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && current_ && (m->message == WM_WINDOWPOSCHANGED || m->message == WM_SHOWWINDOW))
            current_->count();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void count() {
        int visible = 0;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND h, LPARAM n) {
                if (IsWindowVisible(h) && className(h) == win::FormWindow::className()) ++*reinterpret_cast<int*>(n);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&visible));
        most_ = std::max(most_, visible);
    }

    static inline VisibleWindows* current_ = nullptr;
    HHOOK hook_;
    int most_ = 0;
};

TEST(Splash, ComesFirstAndGivesWayToTheMainWindowOnItsOwnTimer) {
    Program program;
    VisibleWindows visible;
    program.start();

    HWND splash = program.window(WindowId::Start);
    ASSERT_TRUE(splash);
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_FALSE(program.app().loaded(WindowId::Main));
    EXPECT_GT(capture(splash).distinctColors(), 100u) << "the picture is drawn";

    ASSERT_TRUE(program.pumpUntil([&] { return program.window(WindowId::Main) != nullptr; }, 10000));
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_TRUE(IsWindowVisible(program.window(WindowId::Main)));
    EXPECT_EQ(visible.most(), 1) << "splash and main window were on screen together";
    EXPECT_FALSE(program.app().ended());
}

TEST(Splash, IsABorderlessCentredPictureWithoutTaskbarButton) {
    Program program;
    program.start();
    HWND splash = program.window(WindowId::Start);
    ASSERT_TRUE(splash);

    EXPECT_TRUE(styleOf(splash) & WS_POPUP);
    EXPECT_FALSE(styleOf(splash) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
    EXPECT_TRUE(exStyleOf(splash) & WS_EX_TOOLWINDOW);
    const SIZE size = clientSize(splash);
    EXPECT_EQ(size.cx, 510);
    EXPECT_EQ(size.cy, 389);

    const POINT off = offCentre(splash);
    EXPECT_NEAR(off.x, 0, 1);
    EXPECT_NEAR(off.y, 0, 1);

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(splash, WM_GETICON, ICON_BIG, 0)), &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    EXPECT_EQ(bm.bmHeight, 24);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(Splash, IgnoresClicksAndClosing) {
    Program program;
    program.start();
    HWND splash = program.window(WindowId::Start);
    ASSERT_TRUE(splash);

    mouseClick(splash);
    SendMessageW(splash, WM_CLOSE, 0, 0);

    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_FALSE(program.app().loaded(WindowId::Main));
    EXPECT_FALSE(program.app().ended());
}

// --- the end of the program ---

struct Ending {
    const char* name;
    bool aboutOpen;  // the About window is opened first
    bool running;    // a countdown runs when the main window is closed
};

class ClosingTheMainWindow : public ::testing::TestWithParam<Ending> {};

TEST_P(ClosingTheMainWindow, EndsTheProgramOnceNoWindowIsLeftWithoutAnyAction) {
    const Ending& e = GetParam();
    Program program;
    program.start();
    program.skipSplash();
    if (e.running) {
        typeOver(program.control(WindowId::Main, "txtSek"), L"5");
        click(program.control(WindowId::Main, "cmd_start"));
        program.tick(WindowId::Main, "Timer1");
    }
    if (e.aboutOpen) click(program.control(WindowId::Main, "Command1"));
    HWND main = program.window(WindowId::Main);
    HWND about = program.window(WindowId::About);

    SendMessageW(main, WM_CLOSE, 0, 0);
    program.pump(50);

    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(program.app().ended(), !e.aboutOpen);
    if (e.aboutOpen) {
        ASSERT_TRUE(IsWindowVisible(about)) << "the About window keeps the program alive";
        SendMessageW(about, WM_CLOSE, 0, 0);
        program.pump(50);
        EXPECT_FALSE(IsWindow(about));
        EXPECT_TRUE(program.app().ended());
    }
    EXPECT_TRUE(program.platform.launches.empty());
    EXPECT_TRUE(program.platform.suspends.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         ClosingTheMainWindow,
                         ::testing::Values(Ending{"Idle", false, false},
                                           Ending{"DuringACountdown", false, true},
                                           Ending{"WithTheAboutWindowOpen", true, false},
                                           Ending{"DuringACountdownWithTheAboutWindowOpen", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PowerAction, ClosesTheAboutWindowTooAndEndsTheProgram) {
    Program program;
    program.start();
    program.skipSplash();
    click(program.control(WindowId::Main, "cmd_start"));  // 0 s: fires on the first tick
    click(program.control(WindowId::Main, "Command1"));
    HWND main = program.window(WindowId::Main);
    HWND about = program.window(WindowId::About);
    ASSERT_TRUE(about);

    program.tick(WindowId::Main, "Timer1");
    program.pump(50);

    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(about));
    EXPECT_TRUE(program.app().ended());
    ASSERT_EQ(program.platform.launches.size(), 1u);
    EXPECT_EQ(program.platform.launches[0].commandLine, "shutdown.exe -s -t 0");
}

// A run may fire while a message box is open inside a handler of the window
// it closes: the windows go only once that handler has returned.
TEST(PowerAction, FiringWhileAMessageBoxIsOpenClosesTheWindowsOnceTheBoxIsGone) {
    Program program(/*realClocks=*/true);
    program.start();
    program.skipSplash();
    click(program.control(WindowId::Main, "cmd_start"));  // 0 s: fires on the first real tick
    click(program.control(WindowId::Main, "Command1"));
    HWND main = program.window(WindowId::Main);
    HWND about = program.window(WindowId::About);
    {
        MessageBoxes boxes(/*closeAfterMs=*/2000);
        click(program.control(WindowId::About, "cmdSysInfo"));  // no registry values: the box
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    EXPECT_EQ(program.platform.launches.size(), 1u) << "the tick came inside the box";
    program.pump(50);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(about));
    EXPECT_TRUE(program.app().ended());
}

// The one test on the real timers and clocks: what the user watches for three
// seconds, up to the moment the (faked) lock command starts.
TEST(RealTimers, AThreeSecondCountdownLocksTheComputerAndEndsTheProgram) {
    Program program(/*realClocks=*/true);
    program.start();
    ASSERT_TRUE(program.pumpUntil([&] { return program.window(WindowId::Main) != nullptr; }, 10000));
    chooseListEntry(program.control(WindowId::Main, "cmbmodus"), 5);
    ASSERT_EQ(textOf(program.control(WindowId::Main, "cmbmodus")), L"Computer Sperren");
    typeOver(program.control(WindowId::Main, "txtSek"), L"3");
    HWND status = program.control(WindowId::Main, "Label5");
    click(program.control(WindowId::Main, "cmd_start"));

    std::vector<std::wstring> shown{textOf(status)};
    program.pumpUntil(
        [&] {
            if (program.app().ended()) return true;
            if (IsWindow(status) && textOf(status) != shown.back()) shown.push_back(textOf(status));
            return false;
        },
        15000);

    EXPECT_EQ(shown,
              (std::vector<std::wstring>{
                  L"Aktion wird gestartet", L"Countdown: 00:00:02", L"Countdown: 00:00:01", L"Countdown: 00:00:00"}));
    EXPECT_TRUE(program.app().ended());
    ASSERT_EQ(program.platform.launches.size(), 1u);
    const Launch& lock = program.platform.launches[0];
    EXPECT_EQ(lock.commandLine, "rundll32.exe user32.dll,LockWorkStation");
    EXPECT_EQ(lock.state, WindowState::Hidden);
    EXPECT_TRUE(lock.systemTool);
}

}  // namespace
}  // namespace tarvix::test
