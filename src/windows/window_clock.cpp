#include "window_clock.hpp"

#include <algorithm>
#include <utility>

namespace tarvix::win {

WindowClock::WindowClock(std::function<void(std::size_t)> tick) : TimerDriver(std::move(tick)) {}

void WindowClock::attach(HWND hwnd, UINT_PTR id) {
    hwnd_ = hwnd;
    id_ = id;
}

void WindowClock::setTimer(std::optional<std::int64_t> ms) {
    if (!ms || !hwnd_) {
        if (armed_ && hwnd_) KillTimer(hwnd_, id_);
        armed_ = false;
        return;
    }
    const auto wait =
        static_cast<UINT>(std::clamp<std::int64_t>(*ms, USER_TIMER_MINIMUM, std::int64_t{24} * 3600 * 1000));
    // SetTimer with the same id sets the one timer anew.
    armed_ = SetTimer(hwnd_, id_, wait, nullptr) != 0;
}

}  // namespace tarvix::win
