#include "window_clock.hpp"

#include <algorithm>
#include <utility>

namespace tarvix::qt {

WindowClock::WindowClock(QObject* parent, std::function<void(std::size_t)> tick)
    : QObject(parent), TimerDriver(std::move(tick)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { wake(); });
}

void WindowClock::setTimer(std::optional<std::int64_t> ms) {
    if (!ms) {
        timer_.stop();
        return;
    }
    // Qt never wakes before the moment.
    timer_.start(static_cast<int>(std::min<std::int64_t>(*ms, std::int64_t{24} * 3600 * 1000)));
}

}  // namespace tarvix::qt
