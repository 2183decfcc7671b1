/*
 * Sends each line to the debugger output and then to a hook when one is set. The error variant
 * only composes a longer text and passes it to the plain one, so both share the prefix, the
 * newline and the hook.
 */
#include "debug_log.hpp"

#include <utility>

#include "text.hpp"

namespace tarvix::win {
namespace {

std::function<void(const std::wstring&)>& hook() {
    static std::function<void(const std::wstring&)> h;
    return h;
}

// Empty when the system has no text for the code: n is 0, the trim loop stops at once and
// debugLogError leaves out the brackets.
std::wstring systemText(DWORD error) {
    wchar_t buf[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr,
                             error,
                             0,
                             buf,
                             static_cast<DWORD>(std::size(buf)),
                             nullptr);
    while (n > 0 && (buf[n - 1] == L'\n' || buf[n - 1] == L'\r' || buf[n - 1] == L' ' || buf[n - 1] == L'.')) --n;
    return std::wstring(buf, n);
}

}  // namespace

void debugLog(std::wstring_view what) {
    const std::wstring line = L"Tarvix: " + std::wstring(what) + L"\n";
    OutputDebugStringW(line.c_str());
    if (hook()) hook()(line);
}

void debugLogError(std::wstring_view what, DWORD error) {
    std::wstring line = std::wstring(what) + L": error " + decimal(error);
    const std::wstring text = systemText(error);
    if (!text.empty()) line += L" (" + text + L")";
    debugLog(line);
}

void setDebugLogHook(std::function<void(const std::wstring&)> h) {
    hook() = std::move(h);
}

}  // namespace tarvix::win
