#include "window_clock.hpp"

#include <algorithm>
#include <utility>

namespace tarvix::qt {

WindowClock::WindowClock(QObject* parent, std::function<const Form*(std::size_t)> tick, std::function<void()> settle)
    : QObject(parent), TimerDriver(std::move(tick), std::move(settle)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { wake(); });
}

bool WindowClock::setTimer(std::optional<std::int64_t> ms) {
    if (!ms) {
        timer_.stop();
        return true;
    }
    // Qt never wakes before the moment, and a precise timer goes on from the
    // moment it was due, not from when it went off.
    timer_.setSingleShot(*ms == 0);
    timer_.start(static_cast<int>(std::min<std::int64_t>(*ms, std::int64_t{24} * 3600 * 1000)));
    return true;
}

}  // namespace tarvix::qt
