// The thread that shows the program's windows. For as long as this object
// lives it is a single-threaded COM apartment, which the picture decoder
// needs. The common controls are set up the first time a window with controls
// is made: the splash has none and does not wait for them.
#pragma once

#include <windows.h>

namespace tarvix::win {

class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Before the first control of the process is created; later calls cost
    // nothing. False when the common controls cannot be had.
    static bool commonControls();

private:
    HRESULT com_;
};

}  // namespace tarvix::win
