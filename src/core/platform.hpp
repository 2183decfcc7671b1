// Everything the program needs from an operating system and its desktop.
// Each shell supplies the real operations; tests supply fakes. The calls mirror
// the Windows operations the program was made for; another platform answers
// them in its own terms.
#pragma once

#include <cstdint>
#include <string>

#include "datetime.hpp"
#include "window_id.hpp"

namespace tarvix {

// Window state of a started process; the values are the Windows show-window codes.
enum class WindowState : int { Hidden = 0, NormalFocus = 1, MinimizedFocus = 2 };

using RegKey = std::uintptr_t;

constexpr std::uint32_t kHkeyLocalMachine = 0x80000002u;
constexpr std::uint32_t kKeyRead = 0x20019u;
constexpr std::int32_t kErrorSuccess = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegDword = 4;
constexpr int kSwShow = 5;

class Platform {
public:
    virtual ~Platform() = default;

    // --- clocks and locale ---
    virtual LocalDateTime localNow() = 0;
    // Milliseconds on a clock that never goes back and stands still while the
    // computer sleeps.
    virtual std::int64_t monotonicMs() = 0;
    // The locale's short date and long time, UTF-8.
    virtual std::string shortDate(const LocalDateTime& t) = 0;
    virtual std::string longTime(const LocalDateTime& t) = 0;

    // --- processes and power ---
    // Start a command line whose program is a tool of the system directory, found
    // there and nowhere else. False when nothing was started. Does not wait.
    virtual bool startSystemTool(const std::string& commandLine, WindowState state) = 0;
    // Start a command line as given (system code page). False when nothing was
    // started. Does not wait.
    virtual bool startProcess(const std::string& commandLine, WindowState state) = 0;
    // SetSuspendState: each argument is false when zero; nonzero result on success.
    virtual std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) = 0;
    // While a run waits the computer must not fall into idle sleep; the display
    // may still turn off. Called only when the wish changes.
    virtual void keepAwake(bool on) = 0;

    // --- registry, at the byte level (names and data in the system code page) ---
    virtual std::int32_t regOpenKeyEx(
        std::uint32_t root, const std::string& subKey, std::uint32_t options, std::uint32_t access, RegKey& key) = 0;
    // dataLength: in, the buffer size; out, the length of the value's data.
    virtual std::int32_t regQueryValueEx(RegKey key,
                                         const std::string& valueName,
                                         std::uint32_t& type,
                                         std::uint8_t* data,
                                         std::uint32_t& dataLength) = 0;
    virtual void regCloseKey(RegKey key) = 0;

    // --- files and shell ---
    // True when a plain file (not hidden, not system, not a directory) matches path.
    virtual bool fileExists(const std::string& path) = 0;
    virtual void shellExecute(WindowId owner,
                              const std::string& operation,
                              const std::string& document,
                              const char* parameters,
                              const std::string& directory,
                              int showCommand) = 0;

    // --- dialogs ---
    // Modal box with one OK button; returns when the user has closed it. Timers
    // keep ticking meanwhile, so the core may be re-entered from inside.
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
};

}  // namespace tarvix
