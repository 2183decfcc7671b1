// The real timer of one window: a single SetTimer that the core's TimerDriver
// sets to the moment the first of the window's timers comes due.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "timer_driver.hpp"

namespace tarvix::win {

class WindowClock : public TimerDriver {
public:
    // `tick` and `settle` as for TimerDriver.
    WindowClock(std::function<const Form*(std::size_t)> tick, std::function<void()> settle);
    // The window whose timer `id` wakes the clock.
    void attach(HWND hwnd, UINT_PTR id);
    // The window's timer went off.
    void onTimer() { wake(); }

private:
    bool setTimer(std::optional<std::int64_t> ms) override;

    HWND hwnd_ = nullptr;
    UINT_PTR id_ = 0;
    bool armed_ = false;
};

}  // namespace tarvix::win
