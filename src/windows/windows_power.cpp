// The Windows platform's power actions: each kind as the command line of a
// tool of the system directory, or as SetSuspendState from System32's powrprof.
#include "text.hpp"
#include "win32_handles.hpp"
#include "windows_platform.hpp"

namespace tarvix::win {
namespace {

constexpr PowerRow kPowerRows[] = {
    {PowerKind::PowerOff, "shutdown.exe -s -t 0", WindowState::MinimizedFocus, 0, false, false},
    {PowerKind::Restart, "shutdown.exe -r -t 0", WindowState::MinimizedFocus, 0, false, false},
    {PowerKind::LogOff, "shutdown.exe -l", WindowState::MinimizedFocus, 0, false, false},
    {PowerKind::Standby, nullptr, WindowState::Hidden, 0, true, false},
    {PowerKind::Hibernate, nullptr, WindowState::Hidden, 1, true, false},
    {PowerKind::Lock, "rundll32.exe user32.dll,LockWorkStation", WindowState::Hidden, 0, false, false},
};

std::int32_t widen(bool b) {
    return b ? -1 : 0;
}

// From System32 only: a powrprof.dll beside the program must not load.
UniqueModule powrprof() {
    return UniqueModule(LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

template <class Fn>
Fn powrprofFunction(const UniqueModule& lib, const char* name) {
    return lib ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(lib.get(), name))) : nullptr;
}

}  // namespace

std::span<const PowerRow> powerRows() {
    return kPowerRows;
}

const PowerRow& powerRow(PowerKind kind) {
    for (const PowerRow& r : kPowerRows)
        if (r.kind == kind) return r;
    return kPowerRows[0];  // every kind has its row; the power-rows test keeps it so
}

Possible WindowsPlatform::canPerform(PowerKind kind) {
    if (kind != PowerKind::Standby && kind != PowerKind::Hibernate) return Possible::Yes;
    using AllowedFn = BOOLEAN(WINAPI*)();
    const UniqueModule lib = powrprof();
    const auto allowed =
        powrprofFunction<AllowedFn>(lib, kind == PowerKind::Standby ? "IsPwrSuspendAllowed" : "IsPwrHibernateAllowed");
    if (!allowed) return Possible::Unknown;
    return allowed() ? Possible::Yes : Possible::No;
}

Performed WindowsPlatform::perform(PowerKind kind) {
    const PowerRow& r = powerRow(kind);
    if (r.commandLine) return startSystemTool(r.commandLine, r.state) ? Performed::Accepted : Performed::Refused;
    std::int32_t hibernate = r.hibernate;
    bool force = r.force;
    bool wake = r.disableWakeEvent;
    return SuspendSystem(hibernate, force, wake) ? Performed::Accepted : Performed::Refused;
}

bool WindowsPlatform::SuspendSystem(std::int32_t& hibernate, bool& force, bool& disableWakeEvent) {
    return setSuspendState(hibernate, widen(force), widen(disableWakeEvent)) != 0;
}

std::int32_t WindowsPlatform::setSuspendState(std::int32_t hibernate,
                                              std::int32_t force,
                                              std::int32_t disableWakeEvent) {
    using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
    const UniqueModule lib = powrprof();
    const auto fn = powrprofFunction<SetSuspendStateFn>(lib, "SetSuspendState");
    if (!fn) return 0;
    return fn(hibernate != 0, force != 0, disableWakeEvent != 0) ? 1 : 0;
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
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(state);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    const ProcessHandles started(pi);
    return true;
}

}  // namespace tarvix::win
