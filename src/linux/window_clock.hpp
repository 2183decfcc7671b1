// The real timer of one window: a single QTimer that the core's TimerDriver
// sets to the moment the first of the window's timers comes due.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "timer_driver.hpp"

namespace tarvix::qt {

class WindowClock : public QObject, public TimerDriver {
    Q_OBJECT
public:
    // `tick` and `settle` as for TimerDriver.
    WindowClock(QObject* parent, std::function<const Form*(std::size_t)> tick, std::function<void()> settle);

private:
    bool setTimer(std::optional<std::int64_t> ms) override;
    bool repeats() const override { return true; }

    QTimer timer_;
};

}  // namespace tarvix::qt
