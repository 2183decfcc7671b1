#include "windows_platform.hpp"

#include <shellapi.h>

#include <vector>

#include "command_line.hpp"
#include "text.hpp"
#include "win32_handles.hpp"

namespace tarvix::win {
namespace {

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

// The root keys are 32-bit handle values that the system sign-extends on
// 64-bit builds, as HKEY_LOCAL_MACHINE itself is defined.
HKEY toHkey(std::uint32_t root) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

template <class StartupInfo>
StartupInfo startupInfo(WindowState state) {
    StartupInfo si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = WindowsPlatform::showCommand(state);
    return si;
}

// The program's windows held for as long as a box is open, however it ends.
class HeldWindows {
public:
    HeldWindows(WindowDirectory* windows, HWND owner) : windows_(windows) {
        if (windows_) windows_->modalBegins(owner);
    }
    ~HeldWindows() {
        if (windows_) windows_->modalEnds();
    }
    HeldWindows(const HeldWindows&) = delete;
    HeldWindows& operator=(const HeldWindows&) = delete;

private:
    WindowDirectory* windows_;
};

// The window state's values are the show commands themselves.
static_assert(static_cast<int>(WindowState::Hidden) == SW_HIDE);
static_assert(static_cast<int>(WindowState::NormalFocus) == SW_SHOWNORMAL);
static_assert(static_cast<int>(WindowState::MinimizedFocus) == SW_SHOWMINIMIZED);

}  // namespace

LocalDateTime WindowsPlatform::localNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

std::int64_t WindowsPlatform::monotonicMs() {
    // The unbiased interrupt time leaves out the time spent asleep.
    ULONGLONG t = 0;
    QueryUnbiasedInterruptTime(&t);
    return static_cast<std::int64_t>(t / 10000);
}

std::string WindowsPlatform::shortDate(const LocalDateTime& t) {
    const SYSTEMTIME st = toSystemTime(t);
    wchar_t buf[128];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, 128, nullptr);
    return n > 0 ? narrow(std::wstring_view(buf, static_cast<std::size_t>(n - 1))) : std::string();
}

std::string WindowsPlatform::longTime(const LocalDateTime& t) {
    const SYSTEMTIME st = toSystemTime(t);
    wchar_t buf[128];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buf, 128);
    return n > 0 ? narrow(std::wstring_view(buf, static_cast<std::size_t>(n - 1))) : std::string();
}

WORD WindowsPlatform::showCommand(WindowState state) {
    return static_cast<WORD>(state);
}

std::wstring WindowsPlatform::systemToolPath(const std::string& commandLine) {
    const auto begin = commandLine.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const auto end = commandLine.find_first_of(" \t", begin);
    std::string program = commandLine.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // Only a bare file name can be a tool of the system directory.
    if (program.find_first_of("\\/:\"") != std::string::npos) return {};
    if (program.find('.') == std::string::npos) program += ".exe";
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(dir, n) + L"\\" + widen(program);
}

bool WindowsPlatform::startSystemTool(const std::string& commandLine, WindowState state) {
    // The usual search would look in the current directory first, where a
    // planted shutdown.exe could wait; the system directory alone is asked.
    const std::wstring program = systemToolPath(commandLine);
    if (program.empty()) return false;
    std::wstring line = widen(commandLine);
    auto si = startupInfo<STARTUPINFOW>(state);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    const ProcessHandles started(pi);
    return true;
}

bool WindowsPlatform::isProgramFile(const std::string& path) {
    auto isFile = [](const std::string& p) {
        const DWORD a = GetFileAttributesA(p.c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (isFile(path)) return true;
    const auto name = path.find_last_of("\\/");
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
    if (!line) return false;
    std::vector<char> buf(line->begin(), line->end());
    buf.push_back('\0');
    auto si = startupInfo<STARTUPINFOA>(state);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    const ProcessHandles started(pi);
    return true;
}

std::int32_t WindowsPlatform::setSuspendState(std::int32_t hibernate,
                                              std::int32_t force,
                                              std::int32_t disableWakeEvent) {
    // From System32 only: a powrprof.dll beside the program must not load.
    const UniqueModule lib(LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!lib) return 0;
    using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
    auto fn =
        reinterpret_cast<SetSuspendStateFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib.get(), "SetSuspendState")));
    if (!fn) return 0;
    return fn(hibernate != 0, force != 0, disableWakeEvent != 0) ? 1 : 0;
}

void WindowsPlatform::keepAwake(bool on) {
    // The system only; the display may still turn off.
    SetThreadExecutionState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

std::int32_t WindowsPlatform::regOpenKeyEx(
    std::uint32_t root, const std::string& subKey, std::uint32_t options, std::uint32_t access, RegKey& key) {
    HKEY h = nullptr;
    const LONG r = RegOpenKeyExA(toHkey(root), subKey.c_str(), options, access, &h);
    key = r == ERROR_SUCCESS ? reinterpret_cast<RegKey>(h) : 0;
    return r;
}

std::int32_t WindowsPlatform::regQueryValueEx(
    RegKey key, const std::string& valueName, std::uint32_t& type, std::uint8_t* data, std::uint32_t& dataLength) {
    DWORD t = 0;
    DWORD length = dataLength;
    const LONG r = RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.c_str(), nullptr, &t, data, &length);
    type = t;
    dataLength = length;
    return r;
}

void WindowsPlatform::regCloseKey(RegKey key) {
    RegCloseKey(reinterpret_cast<HKEY>(key));
}

bool WindowsPlatform::fileExists(const std::string& path) {
    WIN32_FIND_DATAA fd{};
    const UniqueFind search(FindFirstFileA(path.c_str(), &fd));
    if (!search) return false;
    constexpr DWORD kSpecial = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    do {
        if (!(fd.dwFileAttributes & kSpecial)) return true;
    } while (FindNextFileA(search.get(), &fd));
    return false;
}

void WindowsPlatform::shellExecute(WindowId owner,
                                   const std::string& operation,
                                   const std::string& document,
                                   const char* parameters,
                                   const std::string& directory,
                                   int showCommand) {
    const std::wstring params = parameters ? widen(parameters) : std::wstring();
    ShellExecuteW(windowOf(owner),
                  widen(operation).c_str(),
                  widen(document).c_str(),
                  parameters ? params.c_str() : nullptr,
                  widen(directory).c_str(),
                  showCommand);
}

void WindowsPlatform::messageBox(const std::string& caption, const std::string& text) {
    if (windows_) windows_->bringInLine();
    const HWND owner = messageBoxOwner();
    const HeldWindows held(windows_, owner);
    MessageBoxW(owner, widen(text).c_str(), widen(caption).c_str(), MB_OK);
}

HWND WindowsPlatform::windowOf(WindowId id) const {
    return windows_ ? windows_->windowOf(id) : nullptr;
}

HWND WindowsPlatform::messageBoxOwner() const {
    if (HWND active = GetActiveWindow()) return active;
    for (WindowId id : {WindowId::Main, WindowId::About, WindowId::Start})
        if (HWND w = windowOf(id); w && IsWindowVisible(w)) return w;
    return nullptr;
}

}  // namespace tarvix::win
