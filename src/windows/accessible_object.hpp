// What MSAA reads of a control where the system's own object says too little
// or what Windows' annotation cannot say everywhere (Wine has none): a link's
// role and state, the mode list's value, the description that carries the
// status line. Every other question gets the system's own object's answer.
// The object asks its control at each question, by a private message, so
// that a screen reader that keeps it reads the state of the moment, and only
// the system's answers once the control is gone.
#pragma once

#include <windows.h>

#include <string>

namespace tarvix::win {

// The private message: wParam one of AccessibleQuery, lParam a std::wstring*
// for the answer. The control returns TRUE when it has one.
constexpr UINT kAccessibleQuery = WM_APP + 0x41;
enum AccessibleQuery : WPARAM { kQueryLink = 1, kQueryValue = 2, kQueryDescription = 3 };

// The answer to WM_GETOBJECT for a control's client object; 0 when the
// system's own object is to answer.
LRESULT accessibleObject(HWND control, WPARAM wParam, LPARAM lParam);

}  // namespace tarvix::win
