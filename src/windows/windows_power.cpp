// The Windows platform's power actions: each kind as the command line of a
// tool of the system directory, or as SetSuspendState from System32's powrprof.
#include "debug_log.hpp"
#include "modal_host.hpp"
#include "text.hpp"
#include "win32_handles.hpp"
#include "windows_platform.hpp"

namespace tarvix::win {
namespace {

// Turns each kind of power action into something Windows does, and the outcome into Accepted,
// Refused or NoAnswer. perform looks the kind up in the table below: a row with a command line
// goes to startSystemTool, which resolves the program, starts it and leaves the verdict to
// awaitAnswer, while a row without one goes through SuspendSystem to setSuspendState. canPerform
// consults the same table first, so both methods turn down a kind that has no row. Nothing is
// remembered between calls, and powrprof.dll is asked for anew each time it is needed.
constexpr PowerRow kPowerRows[] = {
    {PowerKind::PowerOff, "shutdown.exe -s -t 0", WindowState::MinimizedFocus, 0, false, false},
    {PowerKind::Restart, "shutdown.exe -r -t 0", WindowState::MinimizedFocus, 0, false, false},
    {PowerKind::LogOff, "shutdown.exe -l", WindowState::MinimizedFocus, 0, false, false},
    {PowerKind::Standby, nullptr, WindowState::Hidden, 0, true, false},
    {PowerKind::Hibernate, nullptr, WindowState::Hidden, 1, true, false},
    {PowerKind::Lock, "rundll32.exe user32.dll,LockWorkStation", WindowState::Hidden, 0, false, false},
};

// True with all bits set.
std::int32_t truthValue(bool b) {
    // -1 is 0xFFFFFFFF in 32 bits. setSuspendState below compares with 0 only, but an override
    // receives the full value.
    return b ? -1 : 0;
}

// From System32 only: a powrprof.dll beside the program must not load.
UniqueModule powrprof() {
    return UniqueModule(LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// Fn must match the export's signature and calling convention, since the cast checks nothing. The
// pointer holds only while the module stays loaded, so callers keep lib in a local until they have
// called through it. A module that did not load gives nullptr, just as a missing export does.
template <class Fn>
Fn powrprofFunction(const UniqueModule& lib, const char* name) {
    return lib ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(lib.get(), name))) : nullptr;
}

}  // namespace

std::span<const PowerRow> powerRows() {
    return kPowerRows;
}

// The result points into the static table, so it stays valid and must not be freed.
const PowerRow* powerRow(PowerKind kind) {
    for (const PowerRow& r : kPowerRows)
        if (r.kind == kind) return &r;
    return nullptr;  // never another row in its place: that would act unasked
}

Possible WindowsPlatform::canPerform(PowerKind kind) {
    if (!powerRow(kind)) return Possible::No;
    if (kind != PowerKind::Standby && kind != PowerKind::Hibernate) return Possible::Yes;
    using AllowedFn = BOOLEAN(WINAPI*)();
    const UniqueModule lib = powrprof();
    const auto allowed =
        powrprofFunction<AllowedFn>(lib, kind == PowerKind::Standby ? "IsPwrSuspendAllowed" : "IsPwrHibernateAllowed");
    // Without the library or the export the question was not answered, which is not the same as
    // No.
    if (!allowed) return Possible::Unknown;
    return allowed() ? Possible::Yes : Possible::No;
}

Performed WindowsPlatform::perform(PowerKind kind) {
    const PowerRow* r = powerRow(kind);
    if (!r) {
        debugLog(L"no power action of this kind on Windows");
        return Performed::Refused;
    }
    // A null command line is what marks a suspend row; its window state is not used.
    if (r->commandLine) return startSystemTool(r->commandLine, r->state);
    return SuspendSystem(r->hibernate, r->force, r->disableWakeEvent) ? Performed::Accepted : Performed::Refused;
}

bool WindowsPlatform::SuspendSystem(std::int32_t hibernate, bool force, bool disableWakeEvent) {
    // Standby's row (0, true, false) arrives as (0, -1, 0), Hibernate's as (1, -1, 0).
    return setSuspendState(hibernate, truthValue(force), truthValue(disableWakeEvent)) != 0;
}

std::int32_t WindowsPlatform::setSuspendState(std::int32_t hibernate,
                                              std::int32_t force,
                                              std::int32_t disableWakeEvent) {
    using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
    const UniqueModule lib = powrprof();
    const auto fn = powrprofFunction<SetSuspendStateFn>(lib, "SetSuspendState");
    if (!fn) {
        debugLogError(L"SetSuspendState is not to be had from powrprof.dll", GetLastError());
        return 0;
    }
    // BOOLEAN is one byte, so the flags are compared with 0 instead of cast: 0x100 would otherwise
    // shrink to false.
    if (fn(hibernate != 0, force != 0, disableWakeEvent != 0)) return 1;
    debugLogError(hibernate != 0 ? L"SetSuspendState refused to hibernate" : L"SetSuspendState refused to suspend",
                  GetLastError());
    return 0;
}

std::wstring WindowsPlatform::systemDirectory() const {
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // On success the length excludes the terminator; when the buffer is too small the call returns
    // the size it needs, so n >= MAX_PATH means that dir holds no path.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(dir, n);
}

std::wstring WindowsPlatform::systemToolPath(const std::string& commandLine) const {
    const auto begin = commandLine.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    // In "shutdown.exe -s -t 0" begin is 0 and end is 12, which leaves "shutdown.exe"; without any
    // arguments end is npos and the rest of the line is taken.
    const auto end = commandLine.find_first_of(" \t", begin);
    std::string program = commandLine.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // Only a bare file name can be a tool of the system directory.
    if (program.find_first_of("\\/:\"") != std::string::npos) return {};
    if (program.find('.') == std::string::npos) program += ".exe";
    const std::wstring dir = systemDirectory();
    if (dir.empty()) return {};
    return dir + L"\\" + widen(program);
}

Performed WindowsPlatform::startSystemTool(const std::string& commandLine, WindowState state) {
    // The usual search would look in the current directory first, where a
    // planted shutdown.exe could wait; the system directory alone is asked.
    const std::wstring program = systemToolPath(commandLine);
    if (program.empty()) {
        debugLog(L"no tool of the system directory for " + widen(commandLine));
        return Performed::Refused;
    }
    // CreateProcessW may write into its command line, hence a modifiable copy. The program is
    // passed separately, so the first token here serves only as the tool's own argv[0].
    std::wstring line = widen(commandLine);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Without this flag Windows ignores wShowWindow.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(state);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        debugLogError(program + L" did not start", GetLastError());
        return Performed::Refused;
    }
    const ProcessHandles started(pi);
    // shutdown.exe says no by its exit code (1190: one is already scheduled;
    // 5: not allowed), and the computer stays on.
    return awaitAnswer(program, pi.hProcess, kToolAnswerMs);
}

Performed WindowsPlatform::awaitAnswer(const std::wstring& program, HANDLE process, DWORD timeoutMs) {
    const ModalWait held(windows_);
    // The deadline is set once, so window messages that wake the loop do not extend it. With until
    // at 15000 and now at 12000, 3000 ms are left; past the deadline the guard gives 0 instead of
    // an unsigned wrap.
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < until ? static_cast<DWORD>(until - now) : 0;
        // The process is handle 0, so WAIT_OBJECT_0 means that it ended and WAIT_OBJECT_0 + 1 that
        // messages are waiting.
        const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, left, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;
        if (woke == WAIT_TIMEOUT) {
            debugLog(program + L" gave no answer within " + decimal(timeoutMs / 1000) + L" s");
            return Performed::NoAnswer;
        }
        if (woke != WAIT_OBJECT_0 + 1) {
            debugLogError(L"the wait for " + program + L" failed", GetLastError());
            return Performed::Refused;
        }
        MSG msg;
        // The queue is emptied completely, because the wait wakes for new input only and would
        // sleep on over messages already seen.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Someone ends the program: its own loop gets the word again.
                PostQuitMessage(static_cast<int>(msg.wParam));
                // The tool was started and its result is unknown, so neither Accepted nor Refused
                // would be true.
                return Performed::NoAnswer;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DWORD code = 1;
    if (!GetExitCodeProcess(process, &code)) {
        debugLogError(L"the exit code of " + program + L" is not to be had", GetLastError());
        return Performed::Refused;
    }
    if (code == 0) return Performed::Accepted;
    debugLog(program + L" refused: exit code " + decimal(code));
    return Performed::Refused;
}

}  // namespace tarvix::win
