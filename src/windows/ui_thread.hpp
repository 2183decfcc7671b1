// The thread that shows the program's windows, and what it sets up for them:
// a COM apartment and the common controls, each at its first use, so that the
// splash waits for neither (its picture is decoded in an apartment of its
// own). The apartment ends with this object.
#pragma once

#include <windows.h>

namespace tarvix::win {

class UiThread {
public:
    UiThread() = default;
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // The thread's single-threaded apartment, for the shell's functions;
    // made at the first call. False when there is none.
    static bool com();
    // Before the first control of the process is created; later calls cost
    // nothing. False when the common controls cannot be had.
    static bool commonControls();
};

}  // namespace tarvix::win
