// The core's platform on Windows: clocks and locale, the power actions as
// command lines of the system directory and SetSuspendState, the system
// information tool found through the registry, programs and links started
// through CreateProcess and the shell, and message boxes. The operations that
// would act on the machine are virtual, so tests can put records in their place.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "modal_host.hpp"
#include "platform.hpp"
#include "tray.hpp"

namespace tarvix::win {

// Window state of a started process; the values are the show commands.
enum class WindowState : WORD { Hidden = SW_HIDE, NormalFocus = SW_SHOWNORMAL, MinimizedFocus = SW_SHOWMINIMIZED };

// How Windows performs each kind of power action.
struct PowerRow {
    PowerKind kind;
    const char* commandLine;  // nullptr for the suspend actions
    WindowState state;
    std::int32_t hibernate;  // SuspendSystem's flags
    bool force;
    bool disableWakeEvent;
};
std::span<const PowerRow> powerRows();
// The kind's row; nullptr for a kind Windows has no row for, which is refused.
const PowerRow* powerRow(PowerKind kind);

// Where the platform finds the program's real windows (the owner of a message
// box, the window handed to the shell's open), and the host that holds them
// while a box is open.
class WindowDirectory : public ModalHost {
public:
    virtual HWND windowOf(WindowId id) const = 0;

protected:
    ~WindowDirectory() = default;
};

class WindowsPlatform : public Platform {
public:
    void setWindows(WindowDirectory* windows) { windows_ = windows; }

    // --- the core's requests: its actions, its box, the About window's, the clocks ---
    // Standby and hibernation as powrprof says; every other action always.
    Possible canPerform(PowerKind kind) override;
    // The row's tool of System32 started, or SuspendSystem for the two suspensions.
    Performed perform(PowerKind kind) override;
    // SetThreadExecutionState: the system stays up, the display may turn off.
    void keepAwake(bool on) override;
    // MessageBoxW, owned by the window it came from while that is on screen,
    // else by the active window of the program.
    void messageBox(WindowId owner, const std::string& caption, const std::string& text) override;
    // The registry's two places, in their order (sysinfo_lookup).
    std::optional<std::string> systemInfoTool() override;
    // CreateProcess with the part that names the program quoted.
    bool startProgram(const std::string& commandLine) override;
    // ShellExecuteW's "open", from the folder "C:\".
    void openLink(WindowId owner, const std::string& url) override;
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;
    // A balloon of the notification area; see tray.hpp.
    void showWarning(const std::string& title, const std::string& text) override;
    void withdrawWarning() override;
    // Where a click on the warning goes: the shell hands it to the core.
    void onWarningChosen(std::function<void()> chosen) { warningChosen_ = std::move(chosen); }

    // --- what acts on the machine; the tests put records in place of these ---
    // A command line whose program is a tool of the system directory, found
    // there and nowhere else, and its answer: its exit code, 0 for Accepted,
    // awaited for kToolAnswerMs while the windows keep painting. Refused when
    // nothing was started or the tool said no.
    virtual Performed startSystemTool(const std::string& commandLine, WindowState state);
    // A command line as given (system code page), its program quoted where
    // needed. False when nothing was started. Does not wait.
    virtual bool startProcess(const std::string& commandLine, WindowState state);
    // SetSuspendState from System32's powrprof; nonzero when the system took it.
    virtual std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent);
    virtual void shellExecute(WindowId owner,
                              const std::string& operation,
                              const std::string& document,
                              const char* parameters,
                              const std::string& directory,
                              int showCommand);

    // SetSuspendState with each flag as a 32-bit truth value, True with all
    // bits set, so that a test of any bit and a test of all read it alike.
    bool SuspendSystem(std::int32_t hibernate, bool force, bool disableWakeEvent);

    // How long a started tool of the power table may take to exit.
    static constexpr DWORD kToolAnswerMs = 5000;

    // The program file of a system tool's command line, in the system
    // directory; empty when the first token is no bare file name.
    std::wstring systemToolPath(const std::string& commandLine) const;
    // The command line as startProcess hands it to CreateProcessA: the part
    // that names an existing program quoted. nullopt when none does.
    static std::optional<std::string> processLine(const std::string& commandLine);
    // A program file that CreateProcess would take for this path: the file
    // itself, or the path with ".exe" when it has no extension.
    static bool isProgramFile(const std::string& path);

protected:
    // Where the tools of the power table are: the system directory; empty
    // when it cannot be read. Tests put a folder of stand-ins there.
    virtual std::wstring systemDirectory() const;
    // Waits for a started tool's exit code, handing on the window messages
    // meanwhile so that the windows paint and their timers tick.
    // The tool's exit code, or NoAnswer when it gives none in time; each no logged.
    Performed awaitAnswer(const std::wstring& program, HANDLE process, DWORD timeoutMs);

    HWND windowOf(WindowId id) const;
    // Which of the program's windows this is, if any.
    std::optional<WindowId> ownerId(HWND owner) const;
    // The window asked for while it is on screen, else the program's active
    // window, else any of its windows.
    HWND messageBoxOwner(WindowId wanted) const;

private:
    WindowDirectory* windows_ = nullptr;
    // Made with the first warning.
    std::unique_ptr<Tray> tray_;
    std::function<void()> warningChosen_;
};

}  // namespace tarvix::win
