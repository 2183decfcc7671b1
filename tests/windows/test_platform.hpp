// The Windows platform with the operations that would act on the machine
// replaced: nothing here starts a process, suspends the computer, opens a
// document or keeps the computer awake. Each call is recorded together with
// what the real operation would have started. Clocks are real unless a test
// sets them; the registry lookup of the system information tool is the real one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "windows_platform.hpp"

namespace tarvix::test {

using win::WindowState;

struct Launch {
    std::string commandLine;  // as the platform's table or the registry gave it
    WindowState state;
    bool systemTool;  // startSystemTool rather than startProcess
    // What CreateProcess would have been given: the system tool's full path,
    // or the registry command line with its program quoted. Empty: nothing.
    std::string wouldStart;
};

struct Suspend {
    std::int32_t hibernate, force, disableWakeEvent;
};

struct ShellOpen {
    HWND owner;
    std::string operation, document;
    bool parametersNull;
    std::string directory;
    int showCommand;
};

class TestPlatform : public win::WindowsPlatform {
public:
    Possible canPerform(PowerKind kind) override;
    Performed startSystemTool(const std::string& commandLine, WindowState state) override;
    bool startProcess(const std::string& commandLine, WindowState state) override;
    std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) override;
    void keepAwake(bool on) override { keepAwakeCalls.push_back(on); }
    void shellExecute(WindowId owner,
                      const std::string& operation,
                      const std::string& document,
                      const char* parameters,
                      const std::string& directory,
                      int showCommand) override;
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;

    // Fake clocks; unset, the real ones run.
    std::optional<LocalDateTime> now;
    std::optional<std::int64_t> ms;

    // What canPerform answers; nullopt: the real answer of powrprof.
    std::optional<Possible> possible = Possible::Yes;
    std::vector<PowerKind> asked;

    std::vector<Launch> launches;
    std::vector<Suspend> suspends;
    std::vector<ShellOpen> opens;
    std::int32_t suspendResult = 1;
    bool systemToolsStart = true;  // false: every power command fails to start
    // A folder of stand-ins for the system's tools (a shutdown.exe of the
    // tests' own): set, the power commands really start from there and their
    // exit codes are awaited. Unset, nothing starts.
    std::optional<std::wstring> toolFolder;
    std::vector<bool> keepAwakeCalls;
    // The operation ("startSystemTool", "shellExecute") that throws instead, as
    // a fault inside a handler would; empty: none does.
    std::string throwIn;

protected:
    std::wstring systemDirectory() const override;

private:
    void throwIfAsked(const char* operation) const;
};

}  // namespace tarvix::test
