// When the program cannot go on: an exception from inside a handler, or a
// window that cannot be made. The user is told in a box captioned "Tarvix",
// the windows leave the screen, nothing more happens, and the message loop
// ends with a non-zero code; no exception crosses a window procedure or
// DispatchMessage on its way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness.hpp"

namespace tarvix::test {
namespace {

const std::wstring kUnexpected = L"In Tarvix ist ein unerwarteter Fehler aufgetreten. Das Programm wird beendet.";
const std::wstring kNoWindow = L"Ein Fenster von Tarvix konnte nicht geöffnet werden. Das Programm wird beendet.";
constexpr int kStillRunning = 99;

// The shell's own loop until it ends, or kStillRunning after limitMs.
int runLoop(Program& program, DWORD limitMs) {
    const UINT_PTR limit =
        SetTimer(nullptr, 0, limitMs, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(kStillRunning); });
    const int code = program.shell().run();
    KillTimer(nullptr, limit);
    return code;
}

int visibleWindows() {
    int visible = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM n) {
            if (IsWindowVisible(h) && className(h) == win::FormWindow::className()) ++*reinterpret_cast<int*>(n);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visible));
    return visible;
}

int boxesWith(const std::vector<MessageBoxes::Box>& boxes, const std::wstring& text) {
    int n = 0;
    for (const auto& b : boxes)
        if (b.caption == L"Tarvix" && b.text == text) ++n;
    return n;
}

struct Fault {
    const char* name;
    const char* operation;  // the platform call that throws
    bool realClocks;
    DWORD boxesStayMs;  // how long each box stays open
    std::function<void(Program&)> provoke;
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

void openAbout(Program& p) {
    p.skipSplash();
    click(p.control(WindowId::Main, "Command1"));
}

class AnExceptionInAHandler : public ::testing::TestWithParam<Fault> {};

TEST_P(AnExceptionInAHandler, EndsTheProgramWithABoxAndANonZeroCode) {
    const Fault& f = GetParam();
    Program program(f.realClocks);
    program.platform.throwIn = f.operation;
    program.start();
    int code = 0;
    std::vector<MessageBoxes::Box> seen;
    {
        MessageBoxes boxes(f.boxesStayMs);
        f.provoke(program);
        code = runLoop(program, 10000);
        seen = boxes.seen();
    }
    EXPECT_EQ(code, kFailedExitCode);
    EXPECT_EQ(boxesWith(seen, kUnexpected), 1) << seen.size() << " boxes";
    EXPECT_TRUE(program.shell().failed());
    EXPECT_EQ(visibleWindows(), 0);
    EXPECT_TRUE(program.platform.launches.empty());
    EXPECT_TRUE(program.platform.opens.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults,
                         AnExceptionInAHandler,
                         ::testing::Values(
                             // Sent by the test: the link's handler runs under SendMessage.
                             Fault{"InALinkClick",
                                   "shellExecute",
                                   false,
                                   0,
                                   [](Program& p) {
                                       openAbout(p);
                                       mouseClick(p.control(WindowId::About, "lblWebSite"));
                                   }},
                             // The run fires on its real timer, dispatched by the loop.
                             Fault{"WhenTheRunFiresInTheLoop",
                                   "startSystemTool",
                                   true,
                                   0,
                                   [](Program& p) {
                                       p.skipSplash();
                                       click(p.control(WindowId::Main, "cmd_start"));  // 0 s: fires on the first tick
                                   }},
                             // The run fires while a box opened by another handler waits for its OK.
                             Fault{"WhenTheRunFiresBehindAMessageBox",
                                   "startSystemTool",
                                   true,
                                   2000,
                                   [](Program& p) {
                                       p.skipSplash();
                                       click(p.control(WindowId::Main, "cmd_start"));
                                       click(p.control(WindowId::Main, "Command1"));
                                       click(p.control(WindowId::About, "cmdSysInfo"));  // no registry values: the box
                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The system refuses one of our windows: the window class is replaced by one
// whose procedure turns down the creation of the window with that caption and
// hands every other message to the program's own procedure.
class AWindowThatCannotBeMade : public ::testing::Test {
protected:
    void SetUp() override {
        instance_ = GetModuleHandleW(nullptr);
        {
            // Registers the program's class, if no test has yet.
            Program program;
            program.start();
        }
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        ASSERT_TRUE(GetClassInfoExW(instance_, win::FormWindow::className(), &wc));
        programProc_ = wc.lpfnWndProc;
        ASSERT_TRUE(UnregisterClassW(win::FormWindow::className(), instance_));
        wc.lpfnWndProc = refusing;
        ASSERT_TRUE(RegisterClassExW(&wc));
    }
    void TearDown() override {
        // The next program registers its own class again.
        UnregisterClassW(win::FormWindow::className(), instance_);
        refused_.clear();
    }

    static LRESULT CALLBACK refusing(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE && reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName == refused_) return FALSE;
        return CallWindowProcW(programProc_, h, msg, wParam, lParam);
    }

    static inline WNDPROC programProc_ = nullptr;
    static inline std::wstring refused_;
    HINSTANCE instance_ = nullptr;
};

TEST_F(AWindowThatCannotBeMade, AtTheStartIsReportedToTheCallerWhoTellsTheUser) {
    refused_ = L"Form1";
    Program program;
    try {
        program.start();
        ADD_FAILURE() << "the start went on without its splash";
    } catch (const win::WindowNotCreated& e) {
        EXPECT_EQ(e.id(), WindowId::Start);
        EXPECT_EQ(win::failureOf(std::current_exception()), Failure::WindowNotCreated);
    }
    EXPECT_EQ(visibleWindows(), 0);
}

TEST_F(AWindowThatCannotBeMade, LaterEndsTheProgramWithABoxAndANonZeroCode) {
    refused_ = L"Tarvix";
    Program program;
    program.start();
    ASSERT_TRUE(program.window(WindowId::Start));
    int code = 0;
    std::vector<MessageBoxes::Box> seen;
    {
        MessageBoxes boxes;
        program.skipSplash();
        code = runLoop(program, 10000);
        seen = boxes.seen();
    }
    EXPECT_EQ(code, kFailedExitCode);
    EXPECT_EQ(boxesWith(seen, kNoWindow), 1) << seen.size() << " boxes";
    EXPECT_EQ(visibleWindows(), 0);
    EXPECT_FALSE(program.window(WindowId::Main));
}

}  // namespace
}  // namespace tarvix::test
