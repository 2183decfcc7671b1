#include "ui_thread.hpp"

#include <commctrl.h>
#include <objbase.h>

namespace tarvix::win {

UiThread::UiThread() : com_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}

UiThread::~UiThread() {
    if (SUCCEEDED(com_)) CoUninitialize();
}

bool UiThread::commonControls() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    return ready;
}

}  // namespace tarvix::win
