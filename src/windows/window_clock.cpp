#include "window_clock.hpp"

#include <algorithm>
#include <utility>

namespace tarvix::win {

WindowClock::WindowClock(std::function<const Form*(std::size_t)> tick, std::function<void()> settle)
    : TimerDriver(std::move(tick), std::move(settle)) {}

void WindowClock::attach(HWND hwnd, UINT_PTR id) {
    hwnd_ = hwnd;
    id_ = id;
}

bool WindowClock::setTimer(std::optional<std::int64_t> ms) {
    if (!ms || !hwnd_) {
        if (armed_ && hwnd_) KillTimer(hwnd_, id_);
        armed_ = false;
        // Not attached yet: asked again once it is.
        return !ms;
    }
    const auto wait =
        static_cast<UINT>(std::clamp<std::int64_t>(*ms, USER_TIMER_MINIMUM, std::int64_t{24} * 3600 * 1000));
    // SetTimer with the same id sets the one timer anew.
    armed_ = SetTimer(hwnd_, id_, wait, nullptr) != 0;
    return armed_;
}

}  // namespace tarvix::win
