// The Linux platform for the shell's tests and the screenshot scenes, with
// every operation that would act on the machine or reach a bus a record only
// (the warning's notification unless a test asks for it on its private bus):
// nothing here starts a process, suspends or locks the computer, holds an
// inhibitor or opens a document. Clocks are real unless a test sets them;
// message boxes take the real path, through the shell as the dialog host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux_platform.hpp"
#include "recorded_requests.hpp"

namespace tarvix::test {

class TestPlatform : public freedesktop::LinuxPlatform, public RecordedRequests {
public:
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;
    Possible canPerform(PowerKind kind) override { return answerCanPerform(kind); }
    Performed perform(PowerKind kind) override { return answerPerform(kind); }
    // No tool is found unless a test names one.
    std::optional<std::string> systemInfoTool() override { return sysInfoTool; }
    bool startProgram(const std::string& commandLine) override { return answerStartProgram(commandLine); }
    void openLink(WindowId owner, const std::string& url) override { recordLink(owner, url); }
    void keepAwake(bool on) override;
    void showWarning(const std::string& title, const std::string& text) override;
    void withdrawWarning() override;

    // The operation of this name throws, as a failing system call would.
    std::string throwIn;

    // Fake clocks; unset, the real ones run.
    std::optional<LocalDateTime> now;
    std::optional<std::int64_t> ms;

    std::optional<std::string> sysInfoTool;
    bool awake = false;

    // The warning's text while one stands; the real notification is sent only
    // when notificationsOnBus (a test's private session bus) is set.
    std::optional<std::string> warning;
    bool notificationsOnBus = false;
    // logind's word that the computer woke is heard on the (private) system
    // bus from the first run on, as the real platform does.
    bool wakeOnBus = false;

private:
    void throwIfAsked(std::string_view operation) const;
};

}  // namespace tarvix::test
