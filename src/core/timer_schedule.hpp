// When the timers of one window come due, on one clock for all of them. A
// timer started afresh comes due one interval after the moment it was started;
// a timer that a tick's handler starts counts from the moment that tick was
// due, not from the moment its handler happened to run. So the blink, whose
// two timers start each other in turn every 500 ms, stays in step with the
// 1 s tick started with it: they come due together and wake the program once,
// not at moments that drift apart. A timer that comes due late, or whose due
// moments were missed, goes on at the next moment of its own rhythm, as the
// toolkits' timers drop the ticks they could not deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "control.hpp"

namespace tarvix {

class Form;

class TimerSchedule {
public:
    // Moments in nanoseconds on a monotonic clock.
    using Ns = std::int64_t;

    struct Due {
        std::size_t row;
        Ns at;
    };

    // Follows the window's timer controls after an event: a timer started
    // afresh comes due one interval after `since`, a stopped one no more.
    void follow(const Form& form, Ns since);
    // The earliest moment a timer comes due.
    std::optional<Ns> next() const;
    // The timer due first at or before `now` (the lower row among equals),
    // moved on to its next moment after `now`; nothing when none is due.
    std::optional<Due> takeDue(Ns now);
    // The same for one timer, whether due or not (a tick delivered early).
    std::optional<Due> take(std::size_t row, Ns now);
    bool running(std::size_t row) const;
    // No timer runs any more.
    void clear();

private:
    struct Entry {
        TimerFollower follower;
        std::optional<Ns> due;
        Ns interval = 0;
    };
    Due moveOn(std::size_t row, Ns now);
    // By row; the rows of timers apart, as most rows are none.
    std::vector<Entry> entries_;
    std::vector<std::size_t> timers_;
    const WindowSpec* spec_ = nullptr;
};

}  // namespace tarvix
