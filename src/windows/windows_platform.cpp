/*
 * Carries out the program's requests to Windows: clocks, date and time texts, starting programs,
 * links, message boxes and the warning balloon. startProgram runs through startProcess, where
 * processLine settles the quotes before CreateProcessA sees the line, while links go through
 * shellExecute. Window ids become handles in windowOf, which gives null as long as windows_ is
 * null. The Tray is made by the first showWarning, so withdrawWarning does nothing before that.
 */
#include "windows_platform.hpp"

#include <shellapi.h>

#include <stdexcept>
#include <vector>

#include "command_line.hpp"
#include "debug_log.hpp"
#include "sysinfo_lookup.hpp"
#include "text.hpp"
#include "win32_handles.hpp"

namespace tarvix::win {
namespace {

// The weekday and milliseconds stay 0; the date formatting works out the weekday from the date
// itself.
SYSTEMTIME toSystemTime(const LocalDateTime& t) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    return st;
}

// A template because cb must hold the size of the very structure passed, be it the A or the W one.
// wShowWindow counts only with the flag set beside it.
template <class StartupInfo>
StartupInfo startupInfo(WindowState state) {
    StartupInfo si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(state);
    return si;
}

}  // namespace

LocalDateTime WindowsPlatform::localNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

std::int64_t WindowsPlatform::monotonicMs() {
    // The unbiased interrupt time leaves out the time spent asleep.
    ULONGLONG t = 0;
    // Counts in units of 100 ns, 10000 to the millisecond: 25000000 becomes 2500. Setting the
    // clock does not move it.
    QueryUnbiasedInterruptTime(&t);
    return static_cast<std::int64_t>(t / 10000);
}

std::string WindowsPlatform::shortDate(const LocalDateTime& t) {
    const SYSTEMTIME st = toSystemTime(t);
    wchar_t buf[128];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, 128, nullptr);
    // n includes the terminating zero, so a text of 10 characters gives 11 and 10 are passed on. 0
    // means failure, such as an impossible date, and yields an empty string.
    return n > 0 ? narrow(std::wstring_view(buf, static_cast<std::size_t>(n - 1))) : std::string();
}

std::string WindowsPlatform::longTime(const LocalDateTime& t) {
    const SYSTEMTIME st = toSystemTime(t);
    wchar_t buf[128];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buf, 128);
    // Flags of 0 keep the seconds; n is counted as in shortDate.
    return n > 0 ? narrow(std::wstring_view(buf, static_cast<std::size_t>(n - 1))) : std::string();
}

bool WindowsPlatform::isProgramFile(const std::string& path) {
    auto isFile = [](const std::string& p) {
        const DWORD a = GetFileAttributesA(p.c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (isFile(path)) return true;
    const auto name = path.find_last_of("\\/");
    // The dot is sought from the last separator on, so one in a folder's name does not count:
    // C:\v1.2\tool has no extension and is tried again as C:\v1.2\tool.exe, while tool.dat is
    // tried only as it stands.
    const bool hasExtension = path.find('.', name == std::string::npos ? 0 : name) != std::string::npos;
    return !hasExtension && isFile(path + ".exe");
}

std::optional<std::string> WindowsPlatform::processLine(const std::string& commandLine) {
    // An unquoted path with blanks would let "C:\Program.exe" run for
    // "C:\Program Files\..."; the part that names the file gets its quotes.
    return quoteProgramPath(commandLine, isProgramFile);
}

bool WindowsPlatform::startProcess(const std::string& commandLine, WindowState state) {
    const auto line = processLine(commandLine);
    if (!line) {
        debugLog(L"no program to start in " + widen(commandLine));
        return false;
    }
    // CreateProcessA takes a writable, zero-terminated line, so it gets a copy of its own.
    std::vector<char> buf(line->begin(), line->end());
    buf.push_back('\0');
    auto si = startupInfo<STARTUPINFOA>(state);
    PROCESS_INFORMATION pi{};
    // With no application name given, Windows takes the program from the start of the line, which
    // is why its quotes matter. The new process inherits no handles.
    if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        debugLogError(widen(*line) + L" did not start", GetLastError());
        return false;
    }
    // Closes both handles on return; the program runs on without them. True means that it was
    // started, not that it did its work.
    const ProcessHandles started(pi);
    return true;
}

// The state holds until the same thread sets it again, so on and off must come from one thread.
// ES_CONTINUOUS alone takes the request back.
void WindowsPlatform::keepAwake(bool on) {
    // The system only; the display may still turn off.
    SetThreadExecutionState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

std::optional<std::string> WindowsPlatform::systemInfoTool() {
    try {
        return sysInfoCommandLine();
    } catch (const std::runtime_error&) {
        return std::nullopt;  // a value without data: no tool to be found
    }
}

bool WindowsPlatform::startProgram(const std::string& commandLine) {
    return startProcess(commandLine, WindowState::NormalFocus);
}

void WindowsPlatform::openLink(WindowId owner, const std::string& url) {
    shellExecute(owner, "open", url, nullptr, "C:\\", SW_SHOW);
}

void WindowsPlatform::shellExecute(WindowId owner,
                                   const std::string& operation,
                                   const std::string& document,
                                   const char* parameters,
                                   const std::string& directory,
                                   int showCommand) {
    // Named, so that the pointer passed below stays valid during the call; null parameters stay
    // null and do not become an empty string.
    const std::wstring params = parameters ? widen(parameters) : std::wstring();
    const std::wstring file = widen(document);
    const HINSTANCE done = ShellExecuteW(windowOf(owner),
                                         widen(operation).c_str(),
                                         file.c_str(),
                                         parameters ? params.c_str() : nullptr,
                                         widen(directory).c_str(),
                                         showCommand);
    // Above 32 is success; below, the code stands in for GetLastError's.
    if (reinterpret_cast<INT_PTR>(done) <= 32) {
        // Read before the log text is built, as the calls for that could overwrite it.
        const DWORD error = GetLastError();
        debugLogError(L"ShellExecute " + widen(operation) + L" " + file + L" failed",
                      error != 0 ? error : static_cast<DWORD>(reinterpret_cast<INT_PTR>(done)));
    }
}

void WindowsPlatform::messageBox(WindowId wanted, const std::string& caption, const std::string& text) {
    const HWND owner = messageBoxOwner(wanted);
    // Lives until the box is closed. It gets the id of the owner really used, which may differ
    // from wanted, or nullopt when that window has no id.
    const ModalWait held(windows_, ownerId(owner));
    MessageBoxW(owner, widen(text).c_str(), widen(caption).c_str(), MB_OK);
}

HWND WindowsPlatform::windowOf(WindowId id) const {
    return windows_ ? windows_->windowOf(id) : nullptr;
}

std::optional<WindowId> WindowsPlatform::ownerId(HWND owner) const {
    // Without the test for null, a missing owner would match the first id that has no window,
    // since windowOf gives null for it.
    for (WindowId id : kWindowIds)
        if (owner && windowOf(id) == owner) return id;
    return std::nullopt;
}

// Takes the wanted window if it is visible, then the calling thread's active window, then the
// first visible one of Main, About and Start. If all fail, the box has no owner.
HWND WindowsPlatform::messageBoxOwner(WindowId wanted) const {
    if (HWND w = windowOf(wanted); w && IsWindowVisible(w)) return w;
    if (HWND active = GetActiveWindow()) return active;
    for (WindowId id : {WindowId::Main, WindowId::About, WindowId::Start})
        if (HWND w = windowOf(id); w && IsWindowVisible(w)) return w;
    return nullptr;
}

void WindowsPlatform::showWarning(const std::string& title, const std::string& text) {
    // The Tray keeps the address of warningChosen_, not a copy, so a function assigned later is
    // the one a click runs.
    if (!tray_) tray_ = std::make_unique<Tray>(GetModuleHandleW(nullptr), warningChosen_);
    tray_->show(widen(title), widen(text));
}

void WindowsPlatform::withdrawWarning() {
    if (tray_) tray_->withdraw();
}

}  // namespace tarvix::win
