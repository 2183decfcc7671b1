// The Linux platform for the shell's tests and the screenshot scenes, with
// every operation that would act on the machine or reach a bus a record only:
// nothing here starts a process, suspends or locks the computer, holds an
// inhibitor or opens a document. Clocks are real unless a test sets them;
// message boxes take the real path, through the shell as the dialog host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux_platform.hpp"

namespace tarvix::test {

struct Launch {
    std::string commandLine;
    WindowState state;
    bool systemTool;
};

struct Suspend {
    std::int32_t hibernate, force, disableWakeEvent;
};

struct ShellOpen {
    WindowId owner;
    std::string operation, document;
};

class TestPlatform : public linux::LinuxPlatform {
public:
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;
    bool startSystemTool(const std::string& commandLine, WindowState state) override;
    bool startProcess(const std::string& commandLine, WindowState state) override;
    std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) override;
    std::int32_t regOpenKeyEx(std::uint32_t root,
                              const std::string& subKey,
                              std::uint32_t options,
                              std::uint32_t access,
                              RegKey& key) override;
    std::int32_t regQueryValueEx(RegKey key,
                                 const std::string& valueName,
                                 std::uint32_t& type,
                                 std::uint8_t* data,
                                 std::uint32_t& dataLength) override;
    void regCloseKey(RegKey key) override;
    bool fileExists(const std::string& path) override;
    void shellExecute(WindowId owner,
                      const std::string& operation,
                      const std::string& document,
                      const char* parameters,
                      const std::string& directory,
                      int showCommand) override;
    void keepAwake(bool on) override;

    // The operation of this name throws, as a failing system call would.
    std::string throwIn;

    // Fake clocks; unset, the real ones run.
    std::optional<LocalDateTime> now;
    std::optional<std::int64_t> ms;

    // false: every power command is recorded but fails to start, as when logind refuses.
    bool powerStarts = true;

    std::vector<Launch> launches;
    std::vector<Suspend> suspends;
    std::vector<ShellOpen> opens;
    bool awake = false;

private:
    void throwIfAsked(std::string_view operation) const;
};

}  // namespace tarvix::test
