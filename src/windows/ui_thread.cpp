/*
 * Starts COM and the common controls on demand, with a flag shared by com and the destructor so
 * that COM is closed only if it was started.
 */
#include "ui_thread.hpp"

#include <commctrl.h>
#include <objbase.h>

namespace tarvix::win {
namespace {

// Only the UI thread comes here.
bool apartmentMade = false;

}  // namespace

UiThread::~UiThread() {
    if (apartmentMade) CoUninitialize();
    apartmentMade = false;
}

bool UiThread::com() {
    // A failed start is tried again at the next call. S_FALSE, an apartment already there, counts
    // as success and needs its CoUninitialize too.
    if (!apartmentMade)
        apartmentMade = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    return apartmentMade;
}

bool UiThread::commonControls() {
    // Unlike in com, a failure is kept for the rest of the process.
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    return ready;
}

}  // namespace tarvix::win
