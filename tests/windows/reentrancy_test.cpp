// The program's message boxes against its real timers, to the program's end:
// the box of an action that could not be started, and the main window closed
// by a message from another thread while a box is open. Afterwards no window
// is left and exactly the expected actions were handed to the test platform.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness.hpp"

namespace tarvix::test {
namespace {

const wchar_t* const kPassedNotice =
    L"Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!";
const wchar_t* const kNoSystemInformation = L"Systeminformationen sind momentan nicht verfügbar";
const wchar_t* const kNotStarted = L"Die Aktion „Herunterfahren“ konnte nicht gestartet werden.";
// A day after kMorning, at the target the cases enter: the clock-time run is due.
constexpr LocalDateTime kNextMorning{2025, 12, 19, 8, 0, 0};
// Long enough for two ticks of Timer1 and four of the blink behind the box.
constexpr DWORD kBoxOpenMs = 2200;
// A countdown of 1 s fires about 2 s after "Starten": the box stays open a
// whole tick past that, however slowly Wine opens it.
constexpr DWORD kBoxOpenPastFiringMs = 3300;

struct Case {
    const char* name;
    const wchar_t* box;
    // With the main window on screen; the wall clock is kMorning and stays, the
    // monotonic clock and every timer are real.
    std::function<void(Program&)> setUp;
    // Opens the box; returns when it is closed, or at once when a tick opens it.
    std::function<void(Program&)> open;
    bool closeMain;     // WM_CLOSE sent to the main window from another thread while the box is open
    bool dueMeanwhile;  // the wall clock reaches the clock-time target while the box is open
    std::size_t actionsWhileOpen, actions;
    DWORD boxOpenMs = kBoxOpenMs;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void passedClockTime(Program& p) {
    click(p.control(WindowId::Main, "opt", 1));
    paste(p.control(WindowId::Main, "txtStd2"), L"8");  // 08:00:00 at 08:30:00
}

void actionFails(Program& p) {
    p.platform.systemToolsStart = false;
}

void start(Program& p) {
    click(p.control(WindowId::Main, "cmd_start"));
}

const Case kCases[] = {
    {"ActionNotStartedIsToldThenTheProgramEnds", kNotStarted, actionFails, start, false, false, 1, 1},
    {"ActionNotStartedWithTheAboutWindowOpen",
     kNotStarted,
     [](Program& p) {
         actionFails(p);
         click(p.control(WindowId::Main, "Command1"));
     },
     start,
     false,
     false,
     1,
     1},
    {"MainClosedBehindThePassedTimeNoticeWhileTheRunComesDue", kPassedNotice, passedClockTime, start, true, true, 0, 0},
    {"MainClosedBehindTheAboutBoxWhileACountdownComesDue",
     kNoSystemInformation,
     [](Program& p) {
         paste(p.control(WindowId::Main, "txtSek"), L"1");
         start(p);
         click(p.control(WindowId::Main, "Command1"));
     },
     [](Program& p) { click(p.control(WindowId::About, "cmdSysInfo")); },
     true,
     false,
     0,
     0,
     kBoxOpenPastFiringMs},
    {"MainClosedBehindTheBoxOfTheActionNotStarted", kNotStarted, actionFails, start, true, false, 1, 1},
};

// Sends WM_CLOSE to a window from a thread of its own once a message box of
// the given thread is on screen, as another program would.
class CloseFromAnotherThread {
public:
    CloseFromAnotherThread(HWND window, DWORD boxThread)
        : worker_([=, this] {
              while (!stop_ && !boxOf(boxThread)) Sleep(10);
              if (stop_) return;
              DWORD_PTR result = 0;
              SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
              sent_ = true;
          }) {}
    ~CloseFromAnotherThread() {
        stop_ = true;
        worker_.join();
    }
    bool sent() const { return sent_; }

private:
    static HWND boxOf(DWORD thread) {
        HWND found = nullptr;
        EnumThreadWindows(
            thread,
            [](HWND h, LPARAM p) {
                if (className(h) != L"#32770" || !IsWindowVisible(h)) return TRUE;
                *reinterpret_cast<HWND*>(p) = h;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    std::atomic<bool> stop_{false}, sent_{false};
    std::thread worker_;
};

class ABoxOverRealTimers : public ::testing::TestWithParam<Case> {};

TEST_P(ABoxOverRealTimers, EndsWithNoWindowLeftAndTheExpectedActions) {
    const Case& c = GetParam();
    Program program(/*realClocks=*/true);
    program.platform.now = kMorning;
    program.start();
    program.skipSplash();
    c.setUp(program);
    HWND main = program.window(WindowId::Main);
    HWND about = program.window(WindowId::About);
    ASSERT_TRUE(main);

    struct {
        bool opened = false, destroyedUnder = false, endedUnder = false;
        std::size_t actionsWhileOpen = 0;
    } seen;
    std::vector<MessageBoxes::Box> boxes;
    {
        MessageBoxes closer(c.boxOpenMs);
        std::optional<CloseFromAnotherThread> close;
        if (c.closeMain) close.emplace(main, GetCurrentThreadId());
        // Looks every 20 ms, inside the box's own loop while it is open.
        Sampler look([&] {
            if (!openMessageBox()) return;
            if (!seen.opened && c.dueMeanwhile) program.platform.now = kNextMorning;
            seen.opened = true;
            seen.actionsWhileOpen = program.platform.launches.size();
            seen.endedUnder = seen.endedUnder || program.app().ended();
            seen.destroyedUnder = seen.destroyedUnder || !IsWindow(main) || (about && !IsWindow(about));
        });
        c.open(program);
        program.pumpUntil([&] { return !boxes.empty() || !closer.seen().empty(); }, 10000);
        boxes = closer.seen();
        EXPECT_TRUE(!close || close->sent());
    }
    // The About window keeps the program once the main window is gone.
    if (about && IsWindow(about) && !program.app().loaded(WindowId::Main)) SendMessageW(about, WM_CLOSE, 0, 0);
    program.pumpUntil([&] { return program.app().ended(); }, 5000);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
    // Without a look under the box the checks below would pass unseen, and a
    // run due meanwhile would never come due.
    ASSERT_TRUE(seen.opened) << "nothing looked while the box was open";
    EXPECT_FALSE(seen.destroyedUnder) << "a window was destroyed under the open box";
    EXPECT_FALSE(seen.endedUnder) << "the program ended with the box open";
    EXPECT_EQ(seen.actionsWhileOpen, c.actionsWhileOpen);
    EXPECT_EQ(program.platform.launches.size(), c.actions);
    for (const Launch& l : program.platform.launches) EXPECT_EQ(l.commandLine, "shutdown.exe -s -t 0");
    EXPECT_TRUE(program.platform.suspends.empty());
    EXPECT_TRUE(program.app().ended());
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(about && IsWindow(about));
    EXPECT_TRUE(program.platform.keepAwakeCalls.empty() || !program.platform.keepAwakeCalls.back())
        << "the computer is still kept awake";
}

INSTANTIATE_TEST_SUITE_P(Cases, ABoxOverRealTimers, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.name);
});

}  // namespace
}  // namespace tarvix::test
