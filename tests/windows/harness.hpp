// What the Windows tests share: the real program (core and shell) on the test
// platform, ways to drive it with window messages, and ways to read back what
// a person would see.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app.hpp"
#include "shell.hpp"
#include "test_platform.hpp"

namespace tarvix::test {

// A fixed moment for the fake wall clock: 18 December 2025, 08:30:00.
constexpr LocalDateTime kMorning{2025, 12, 18, 8, 30, 0};

class Program {
public:
    // Fake clocks unless realClocks.
    explicit Program(bool realClocks = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void start();
    // The splash timer's tick, sent at once instead of waiting 800 ms.
    void skipSplash();

    App& app() { return *app_; }
    win::Shell& shell() { return *shell_; }
    TestPlatform platform;

    HWND window(WindowId id) const;
    HWND control(WindowId id, std::string_view name, int index = -1) const;
    // Sends a timer's tick as the system would, after moving the fake
    // monotonic clock on by the timer's interval.
    void tick(WindowId id, std::string_view timer);

    // Runs the message loop for a while, or until done() holds.
    void pump(DWORD ms);
    bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
    // A key pressed on the focused control, through the dialog manager.
    void key(WPARAM virtualKey);
    void altKey(wchar_t letter);

private:
    std::unique_ptr<App> app_;
    std::unique_ptr<win::Shell> shell_;
};

std::wstring textOf(HWND h);
std::string utf8(const std::wstring& s);
void type(HWND edit, std::wstring_view chars);
// Selects the whole text, then types over it.
void typeOver(HWND edit, std::wstring_view chars);
// Replaces the whole text as pasting does: past the key filter, within the limit.
void paste(HWND edit, std::wstring_view text);
void click(HWND button);
// A click of the left mouse button on a control, as the mouse does it.
void mouseClick(HWND control);
void chooseListEntry(HWND combo, int index);
void scroll(HWND scrollBar, WORD code, int position = 0);
void mouseMove(HWND over);
SIZE clientSize(HWND h);
// How far the window's centre lies from the screen's, in pixels.
POINT offCentre(HWND h);
POINT clientOrigin(HWND h);
std::wstring className(HWND h);
DWORD styleOf(HWND h);
// The tooltip text a window's tooltip control holds for one of its controls.
std::wstring tooltipOf(HWND window, HWND control);
DWORD exStyleOf(HWND h);

// The client area's pixels.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colors;
    COLORREF at(int x, int y) const { return colors[static_cast<std::size_t>(y * width + x)]; }
    bool contains(COLORREF c) const;
    std::size_t distinctColors() const;
    // The longest horizontal run of pixels that pass the test.
    int longestRun(const std::function<bool(COLORREF)>& test) const;
};
// As they are on screen once the window has painted itself afresh.
Pixels capture(HWND h);
// What the window holds right now, painted or not.
Pixels snapshot(HWND h);

// Finds the message boxes the program opens, remembers caption, text and
// owner, and presses their OK button, from a thread of its own (the box's
// modal loop blocks the test's thread).
class MessageBoxes {
public:
    struct Box {
        std::wstring caption, text;
        HWND owner;
    };
    // closeAfterMs: how long each box stays open (timers tick meanwhile).
    explicit MessageBoxes(DWORD closeAfterMs = 0);
    ~MessageBoxes();
    std::vector<Box> seen() const;
    // Closes the boxes now open without waiting out closeAfterMs.
    void closeNow() { closeNow_ = true; }

private:
    void watch();
    static BOOL CALLBACK onWindow(HWND h, LPARAM self);

    DWORD thread_;
    DWORD closeAfterMs_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closeNow_{false};
    mutable std::mutex mutex_;
    std::vector<Box> boxes_;
    std::set<HWND> closing_;
    std::map<HWND, ULONGLONG> firstSeen_;
    std::thread worker_;
};

// The message box of this thread now on screen, or nullptr.
HWND openMessageBox();

// Runs a function on this thread every few milliseconds, also while a modal
// box holds the thread in the box's own message loop: a thread timer, which
// that loop dispatches like any other message.
class Sampler {
public:
    explicit Sampler(std::function<void()> sample, UINT everyMs = 20);
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD);
    static inline std::map<UINT_PTR, Sampler*> running_;
    std::function<void()> sample_;
    UINT_PTR timer_;
};

}  // namespace tarvix::test
