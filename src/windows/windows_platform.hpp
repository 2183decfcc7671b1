// The core's platform on Windows: clocks and locale, process start, suspend,
// registry, file test, shell open and message boxes. Every operation is
// virtual, so tests can put fakes in place of the ones that would act on the
// machine (process start, suspend, shell open).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform.hpp"

namespace tarvix::win {

// Where the platform finds the program's real windows (owner of a message box,
// window handle handed to the shell), and how a box opened inside a handler
// holds them.
class WindowDirectory {
public:
    virtual HWND windowOf(WindowId id) const = 0;
    // Ticks go on behind a box: before it opens, every window shows the core's
    // state, its real timers included.
    virtual void bringInLine() = 0;
    // The box holds the whole program: while it is open no window but its owner
    // (which the box disables itself) takes input. Calls nest.
    virtual void modalBegins(HWND owner) = 0;
    virtual void modalEnds() = 0;

protected:
    ~WindowDirectory() = default;
};

class WindowsPlatform : public Platform {
public:
    void setWindows(WindowDirectory* windows) { windows_ = windows; }

    // What acts on the machine; the tests put fakes in place of these.
    bool startSystemTool(const std::string& commandLine, WindowState state) override;
    bool startProcess(const std::string& commandLine, WindowState state) override;
    std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) override;
    void keepAwake(bool on) override;
    void shellExecute(WindowId, const std::string&, const std::string&, const char*, const std::string&, int) override;

    // What only reads it, and the box.
    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;
    std::int32_t regOpenKeyEx(std::uint32_t, const std::string&, std::uint32_t, std::uint32_t, RegKey&) override;
    std::int32_t regQueryValueEx(RegKey, const std::string&, std::uint32_t&, std::uint8_t*, std::uint32_t&) override;
    void regCloseKey(RegKey key) override;
    bool fileExists(const std::string& path) override;
    void messageBox(const std::string& caption, const std::string& text) override;

    // The show command for a started process's window.
    static WORD showCommand(WindowState state);
    // The program file of a system tool's command line, in the system
    // directory; empty when the first token is no bare file name.
    static std::wstring systemToolPath(const std::string& commandLine);
    // The command line as startProcess hands it to CreateProcessA: the part
    // that names an existing program quoted. nullopt when none does.
    static std::optional<std::string> processLine(const std::string& commandLine);
    // A program file that CreateProcess would take for this path: the file
    // itself, or the path with ".exe" when it has no extension.
    static bool isProgramFile(const std::string& path);

protected:
    HWND windowOf(WindowId id) const;
    // The program's active window, else any of its windows.
    HWND messageBoxOwner() const;

private:
    WindowDirectory* windows_ = nullptr;
};

}  // namespace tarvix::win
