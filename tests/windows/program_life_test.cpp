// Start-up with the splash window, and every way the program ends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "harness.hpp"
#include "text.hpp"
#include "win32_handles.hpp"

namespace tarvix::test {
namespace {

// Hands every message that a window procedure of this thread has handled to
// a test, as the procedure returns.
class HandledMessages {
public:
    explicit HandledMessages(std::function<void(const CWPRETSTRUCT&)> seen)
        : seen_(std::move(seen)),
          hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId())) {
        current_ = this;
    }
    ~HandledMessages() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    HandledMessages(const HandledMessages&) = delete;
    HandledMessages& operator=(const HandledMessages&) = delete;

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current_) current_->seen_(*reinterpret_cast<const CWPRETSTRUCT*>(lParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline HandledMessages* current_ = nullptr;
    std::function<void(const CWPRETSTRUCT&)> seen_;
    HHOOK hook_;
};

bool ours(HWND h) {
    return className(h) == win::FormWindow::className();
}

// Counts our top-level windows on screen each time one of them is shown or
// hidden, so that a moment with two of them visible cannot slip through.
class VisibleWindows {
public:
    int most() const { return most_; }

private:
    void count() {
        int visible = 0;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND h, LPARAM n) {
                if (IsWindowVisible(h) && ours(h)) ++*reinterpret_cast<int*>(n);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&visible));
        most_ = std::max(most_, visible);
    }

    int most_ = 0;
    HandledMessages watch_{[this](const CWPRETSTRUCT& m) {
        if (m.message == WM_WINDOWPOSCHANGED || m.message == WM_SHOWWINDOW) count();
    }};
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

// Our hidden top-level window other than `not_`, or nullptr.
HWND hiddenWindowBesides(HWND not_) {
    struct Search {
        HWND not_, found;
    } s{not_, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            if (h == s->not_ || !ours(h) || IsWindowVisible(h)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND controlOf(HWND window, WindowId id, std::string_view name) {
    return GetDlgItem(window, win::FormWindow::controlId(windowSpec(id).rowOf(name)));
}

// While the splash shows, the main window is made ahead, hidden, from the
// layout table alone; the core loads its window into it, Load handler and
// clock preset, only when the splash's own timer fires.
TEST(Splash, TheMainWindowMadeAheadIsLoadedOnlyWhenItsTimerFires) {
    Program program;
    VisibleWindows visible;
    program.platform.now = kMorning;
    program.start();
    HWND splash = program.window(WindowId::Start);
    HWND ahead = nullptr;
    ASSERT_TRUE(program.pumpUntil([&] { return (ahead = hiddenWindowBesides(splash)) != nullptr; }, 600));
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_FALSE(program.app().loaded(WindowId::Main));
    EXPECT_EQ(textOf(ahead), L"Tarvix");
    EXPECT_EQ(textOf(controlOf(ahead, WindowId::Main, "txtStd2")), L"00") << "no preset before the core loads it";
    EXPECT_EQ(SendMessageW(controlOf(ahead, WindowId::Main, "cmbmodus"), CB_GETCURSEL, 0, 0), CB_ERR);

    // The hour is read when the timer fires, not when the window was made.
    program.platform.now = LocalDateTime{2025, 12, 18, 21, 59, 59};
    ASSERT_TRUE(program.pumpUntil([&] { return program.window(WindowId::Main) != nullptr; }, 10000));
    EXPECT_EQ(program.window(WindowId::Main), ahead);
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_TRUE(IsWindowVisible(ahead));
    EXPECT_EQ(textOf(program.control(WindowId::Main, "txtStd2")), L"22");
    EXPECT_EQ(textOf(program.control(WindowId::Main, "cmbmodus")), L"Herunterfahren");
    EXPECT_EQ(visible.most(), 1) << "splash and main window were on screen together";
    EXPECT_FALSE(program.app().ended());

    // It is the core's window now: the user's edit reaches the core.
    typeOver(program.control(WindowId::Main, "txtSek"), L"7");
    EXPECT_EQ(program.app().form(WindowId::Main)->control("vsSek").value(), 7);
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

    // It shows nowhere, so it comes once the first frame is out.
    HICON icon = nullptr;
    ASSERT_TRUE(program.pumpUntil(
        [&] { return (icon = reinterpret_cast<HICON>(SendMessageW(splash, WM_GETICON, ICON_BIG, 0))) != nullptr; },
        2000));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    const win::UniqueBitmap color(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    GetObjectW(color.get(), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    EXPECT_EQ(bm.bmHeight, 24);
}

// What the splash's first paint leaves in the window, before the thread can
// put anything on screen: the picture already, not the plain window face.
class FirstPaint {
public:
    const std::optional<Pixels>& pixels() const { return pixels_; }

private:
    std::optional<Pixels> pixels_;
    HandledMessages watch_{[this](const CWPRETSTRUCT& m) {
        if (!pixels_ && m.message == WM_PAINT && ours(m.hwnd)) pixels_ = snapshot(m.hwnd);
    }};
};

TEST(Splash, ShowsThePictureInItsFirstFrame) {
    Program program;
    FirstPaint first;
    program.start();
    ASSERT_TRUE(first.pixels()) << "the splash was never painted";
    EXPECT_GT(first.pixels()->distinctColors(), 100u) << "a plain window before the picture";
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

// --- a close sent by another program ---

// fake_tarvix.exe, beside this test program, in a process of its own: driven
// from here as another program would, by messages sent to its windows.
class OtherProcess {
public:
    OtherProcess() {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring path(self, n);
        path = path.substr(0, path.find_last_of(L'\\') + 1) + L"fake_tarvix.exe";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring line = L"\"" + path + L"\"";
        if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            pi_ = {};
    }
    ~OtherProcess() {
        if (!pi_.hProcess) return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 99);
            // Gone, with its session's instance object, before the next test starts one.
            WaitForSingleObject(pi_.hProcess, 10000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    bool started() const { return pi_.hProcess != nullptr; }

    // Its main window once it is on screen, past the splash.
    HWND mainWindow(DWORD timeoutMs) const {
        struct Search {
            DWORD pid;
            HWND found;
        } search{pi_.dwProcessId, nullptr};
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (!search.found && GetTickCount64() < end) {
            EnumWindows(
                [](HWND h, LPARAM p) {
                    auto* s = reinterpret_cast<Search*>(p);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(h, &pid);
                    if (pid == s->pid && IsWindowVisible(h) && className(h) == win::FormWindow::className() &&
                        textOf(h) == L"Tarvix")
                        s->found = h;
                    return s->found ? FALSE : TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (!search.found) Sleep(50);
        }
        return search.found;
    }
    static HWND control(HWND main, std::string_view name) {
        return GetDlgItem(main, win::FormWindow::controlId(tarvix::mainWindow().rowOf(name)));
    }
    // The exit code once the process has ended, nullopt while it still runs.
    std::optional<DWORD> exitCode(DWORD timeoutMs) const {
        if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION pi_{};
};

struct SentClose {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool running;  // a ten-minute countdown runs
};

void PrintTo(const SentClose& c, std::ostream* os) {
    *os << c.name;
}

class ACloseSentByAnotherProgram : public ::testing::TestWithParam<SentClose> {};

TEST_P(ACloseSentByAnotherProgram, EndsTheProcessWithoutAnyAction) {
    const SentClose& c = GetParam();
    OtherProcess tarvix;
    ASSERT_TRUE(tarvix.started());
    HWND main = tarvix.mainWindow(30000);
    ASSERT_TRUE(main);
    if (c.running) {
        SendMessageW(OtherProcess::control(main, "txtMin"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"10"));
        click(OtherProcess::control(main, "cmd_start"));
        HWND status = OtherProcess::control(main, "Label5");
        const ULONGLONG end = GetTickCount64() + 5000;
        while (textOf(status).rfind(L"Countdown: 00:09:", 0) != 0 && GetTickCount64() < end) Sleep(50);
        ASSERT_EQ(textOf(status).rfind(L"Countdown: 00:09:", 0), 0u) << utf8(textOf(status));
    }

    DWORD_PTR result = 0;
    SendMessageTimeoutW(main, c.message, c.wParam, 0, SMTO_NORMAL, 5000, &result);
    EXPECT_FALSE(IsWindow(main));
    const auto code = tarvix.exitCode(10000);
    ASSERT_TRUE(code) << "the process lives on without a window";
    EXPECT_EQ(*code, 0u) << "3: a power action, 4: still kept awake";
}

INSTANTIATE_TEST_SUITE_P(Messages,
                         ACloseSentByAnotherProgram,
                         ::testing::Values(SentClose{"CloseAtRest", WM_CLOSE, 0, false},
                                           SentClose{"CloseDuringARun", WM_CLOSE, 0, true},
                                           SentClose{"SystemMenuCloseAtRest", WM_SYSCOMMAND, SC_CLOSE, false},
                                           SentClose{"SystemMenuCloseDuringARun", WM_SYSCOMMAND, SC_CLOSE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// The blink on the same real timers: each second of the countdown shows with
// the colour turning back to red in the same wake-up, never a new second in
// the colour of the half-second before it, and the colour turns once between.
TEST(RealTimers, TheBlinkTurnsInStepWithTheCountdownsSeconds) {
    Program program(/*realClocks=*/true);
    program.start();
    ASSERT_TRUE(program.pumpUntil([&] { return program.window(WindowId::Main) != nullptr; }, 10000));
    typeOver(program.control(WindowId::Main, "txtSek"), L"9");
    HWND status = program.control(WindowId::Main, "Label5");
    const std::size_t label = tarvix::mainWindow().rowOf("Label5");
    const auto color = [&] { return program.app().form(WindowId::Main)->control(label).foreColor(); };
    click(program.control(WindowId::Main, "cmd_start"));

    struct Seen {
        std::wstring text;
        bool red;
    };
    std::vector<Seen> seen{{textOf(status), color() == kStatusRed}};
    program.pumpUntil(
        [&] {
            const Seen now{textOf(status), color() == kStatusRed};
            if (now.text != seen.back().text || now.red != seen.back().red) seen.push_back(now);
            return now.text == L"Countdown: 00:00:05";
        },
        15000);
    click(program.control(WindowId::Main, "cmd_stop"));

    std::vector<std::wstring> seconds;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i].text == seen[i - 1].text || seen[i].text.rfind(L"Countdown:", 0) != 0) continue;
        seconds.push_back(seen[i].text);
        EXPECT_TRUE(seen[i].red) << "shown in brown first: " << win::narrow(seen[i].text);
        // Red, then brown for the second half of the second before.
        EXPECT_FALSE(seen[i - 1].red) << "no brown half before " << win::narrow(seen[i].text);
    }
    EXPECT_EQ(seconds,
              (std::vector<std::wstring>{
                  L"Countdown: 00:00:08", L"Countdown: 00:00:07", L"Countdown: 00:00:06", L"Countdown: 00:00:05"}));
}

}  // namespace
}  // namespace tarvix::test
