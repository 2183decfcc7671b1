// Why something failed, for a person who looks: one line through
// OutputDebugStringW (DebugView, a debugger, Wine's +debugstr), while the
// user's box says only what failed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace tarvix::win {

// "Tarvix: <what>".
void debugLog(std::wstring_view what);
// "Tarvix: <what>: error <code> (<the system's text for it>)".
void debugLogError(std::wstring_view what, DWORD error);

// Also hands every line to `hook` (empty: none), for the tests that read the log.
void setDebugLogHook(std::function<void(const std::wstring&)> hook);

}  // namespace tarvix::win
