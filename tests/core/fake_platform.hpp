// A hand-written stand-in for the operating system. Its clocks move only when a
// test moves them, and it records everything the program asks of it, so that
// no test ever starts a process, suspends the machine or opens a document.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform.hpp"
#include "recorded_requests.hpp"

namespace tarvix::test {

struct MessageBoxCall {
    std::string caption;
    std::string text;
    WindowId owner = WindowId::Main;
};

// A warning shown (with its title and text) or withdrawn.
struct WarningCall {
    bool shown;
    std::string title, text;
    std::int64_t atMs;  // the monotonic clock at the call
};

class FakePlatform : public Platform, public RecordedRequests {
public:
    FakePlatform();

    // --- clocks: both start at 18.12.2026 07:30:00.000 ---
    void setLocalTime(const LocalDateTime& t, int milliseconds = 0);
    // Real time passes: the wall clock and the monotonic clock move together.
    void advance(std::int64_t ms);
    // The user (or daylight saving) moves the wall clock; the monotonic one stays.
    void moveWallClock(std::int64_t ms);
    // Only the monotonic clock moves, as one that counts a sleep while the
    // wall clock was set back by as much.
    void moveMonotonicClock(std::int64_t ms) { monotonic_ += ms; }
    std::int64_t nowMs() const { return monotonic_; }

    // --- power ---
    // Runs inside canPerform, while the program waits for the answer: what
    // the user or a timer may do meanwhile.
    std::function<void()> whileAsked;
    // Every keepAwake call, in order; and the wish in force at each action.
    std::vector<bool> keepAwakeCalls;
    std::vector<bool> awakeAtActions;
    bool awake() const { return !keepAwakeCalls.empty() && keepAwakeCalls.back(); }

    // --- the system information tool: what systemInfoTool answers ---
    std::optional<std::string> sysInfoTool;
    int sysInfoLookups = 0;

    // --- message boxes ---
    std::vector<MessageBoxCall> messageBoxes;
    // Runs inside each box, while it is open: timers keep ticking there.
    std::function<void(const std::string& text)> whileMessageBoxOpen;

    // --- the warning before the action ---
    std::vector<WarningCall> warningCalls;
    // Whether a warning stood at each process start or suspension.
    std::vector<bool> warningAtActions;
    bool warningStands() const { return !warningCalls.empty() && warningCalls.back().shown; }

    // --- Platform ---
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override { return monotonic_; }
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;
    Possible canPerform(PowerKind kind) override;
    Performed perform(PowerKind kind) override;
    void keepAwake(bool on) override { keepAwakeCalls.push_back(on); }
    std::optional<std::string> systemInfoTool() override;
    bool startProgram(const std::string& commandLine) override { return answerStartProgram(commandLine); }
    void openLink(WindowId owner, const std::string& url) override { recordLink(owner, url); }
    void messageBox(WindowId owner, const std::string& caption, const std::string& text) override;
    void showWarning(const std::string& title, const std::string& text) override {
        warningCalls.push_back({true, title, text, monotonic_});
    }
    void withdrawWarning() override { warningCalls.push_back({false, {}, {}, monotonic_}); }

private:
    std::int64_t wallMs_ = 0;  // local time as milliseconds since 0001-01-01
    std::int64_t monotonic_ = 0;
};

}  // namespace tarvix::test
