// A hand-written stand-in for the operating system. Its clocks move only when a
// test moves them, and it records everything the program asks of it, so that
// no test ever starts a process, suspends the machine or reads the registry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform.hpp"

namespace tarvix::test {

constexpr std::int32_t kErrorFileNotFound = 2;
constexpr std::int32_t kErrorAccessDenied = 5;
constexpr std::int32_t kErrorInvalidHandle = 6;
constexpr std::int32_t kErrorMoreData = 234;
constexpr std::uint32_t kKeyAllAccess = 0xF003Fu;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegMultiSz = 7;

struct ProcessStart {
    std::string commandLine;
    WindowState state;
    bool operator==(const ProcessStart&) const = default;
};

struct SuspendCall {
    std::int32_t hibernate, force, disableWakeEvent;
    bool operator==(const SuspendCall&) const = default;
};

struct RegOpen {
    std::uint32_t root;
    std::string subKey;
    std::uint32_t options;
    std::uint32_t access;
    std::int32_t status;
    RegKey key;  // 0 when the open failed
};

struct RegQuery {
    RegKey key;
    std::string valueName;
    std::uint32_t bufferSize;  // the length the caller passed in
};

struct ShellCall {
    WindowId owner;
    std::string operation;
    std::string document;
    std::optional<std::string> parameters;  // nullopt: a null pointer
    std::string directory;
    int showCommand;
};

struct MessageBoxCall {
    std::string caption;
    std::string text;
};

// One call made to fail, for the fault-injection tests.
enum class Call { RegOpen, RegQuery, FileExists, StartProcess };
struct Fault {
    Call call;
    int nth = 1;  // the nth call of that kind, counted from 1
    // Registry calls: the status answered. A failing query first scribbles over
    // the buffer and the type and reports `reportedLength`, as Windows may.
    std::int32_t status = 0;
    std::uint32_t reportedLength = 0;
};

class FakePlatform : public Platform {
public:
    FakePlatform();

    // --- clocks: both start at 18.12.2026 07:30:00.000 ---
    void setLocalTime(const LocalDateTime& t, int milliseconds = 0);
    // Real time passes: the wall clock and the monotonic clock move together.
    void advance(std::int64_t ms);
    // The user (or daylight saving) moves the wall clock; the monotonic one stays.
    void moveWallClock(std::int64_t ms);
    std::int64_t nowMs() const { return monotonic_; }

    // --- processes and power ---
    std::vector<ProcessStart> systemToolStarts;
    bool systemToolsStart = true;  // what startSystemTool answers
    // startProcess succeeds when its command line names a file of `files`, as
    // an unquoted registry path does on Windows.
    std::vector<ProcessStart> processStarts;
    std::vector<SuspendCall> suspendCalls;
    std::int32_t suspendResult = 1;
    // Every keepAwake call, in order; and the wish in force at each process
    // start or suspension.
    std::vector<bool> keepAwakeCalls;
    std::vector<bool> awakeAtActions;
    bool awake() const { return !keepAwakeCalls.empty() && keepAwakeCalls.back(); }

    // --- registry at the byte level ---
    // A key that grants only `allowedAccess`; opening it for more is denied.
    void addKey(const std::string& path,
                std::uint32_t allowedAccess = kKeyAllAccess,
                std::uint32_t root = kHkeyLocalMachine);
    // Adds the key when needed. The data is kept byte for byte: an empty vector is
    // zero-length data, more than the caller's buffer gives ERROR_MORE_DATA.
    void setValue(const std::string& path,
                  const std::string& name,
                  std::uint32_t type,
                  std::vector<std::uint8_t> data,
                  std::uint32_t root = kHkeyLocalMachine);
    std::vector<RegOpen> opens;
    std::vector<RegQuery> queries;
    std::vector<RegKey> closes;
    int successfulOpens() const;
    // Every key that was opened was closed exactly once, and nothing else was.
    bool everyOpenedKeyClosedOnce() const;
    bool opened(const std::string& path) const;

    // --- files and shell ---
    std::set<std::string> files;
    std::vector<std::string> fileChecks;
    std::vector<ShellCall> shellCalls;

    // --- fault injection: the call answers as failed, whatever the state above ---
    std::optional<Fault> fault;
    int faultsInjected = 0;

    // --- message boxes ---
    std::vector<MessageBoxCall> messageBoxes;
    // Runs inside each box, while it is open: timers keep ticking there.
    std::function<void(const std::string& text)> whileMessageBoxOpen;

    // --- Platform ---
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override { return monotonic_; }
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;
    bool startSystemTool(const std::string& commandLine, WindowState state) override;
    bool startProcess(const std::string& commandLine, WindowState state) override;
    std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) override;
    void keepAwake(bool on) override { keepAwakeCalls.push_back(on); }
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
    void messageBox(const std::string& caption, const std::string& text) override;

private:
    struct Value {
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    struct Key {
        std::uint32_t allowedAccess = kKeyAllAccess;
        std::map<std::string, Value> values;
    };
    using KeyName = std::pair<std::uint32_t, std::string>;

    bool failsNow(Call call);

    std::map<Call, int> calls_;
    std::int64_t wallMs_ = 0;  // local time as milliseconds since 0001-01-01
    std::int64_t monotonic_ = 0;
    std::map<KeyName, Key> keys_;
    std::map<RegKey, KeyName> openKeys_;
    RegKey nextKey_ = 0x100;
};

// Registry data of a text with its terminating zero byte, or without it.
std::vector<std::uint8_t> textWithZero(const std::string& text);
std::vector<std::uint8_t> textBytes(const std::string& text);

}  // namespace tarvix::test
