// The real timer of one window: a single SetTimer, set to the moment the first
// of the window's timers comes due (TimerSchedule), so that timers due
// together wake the program once and a tick's handler that starts a timer
// starts it from the tick's own moment.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>

#include "timer_schedule.hpp"

namespace tarvix {
class Form;
}

namespace tarvix::win {

class WindowClock {
public:
    // `tick` delivers the tick of a row to the core.
    explicit WindowClock(std::function<void(std::size_t)> tick);
    // The window whose timer `id` wakes the clock.
    void attach(HWND hwnd, UINT_PTR id);

    // After an event: the form's timers followed, counted from now, or from
    // the moment of the tick being delivered.
    void follow(const Form& form);
    // No more ticks.
    void stop();
    bool running(std::size_t row) const { return schedule_.running(row); }
    // Delivers the tick of a running timer at once, as if its moment had
    // come; false when it does not run.
    bool tickNow(std::size_t row);
    // The window's timer went off.
    void onTimer();

    // One event of the program, for as long as it lives: the timers it starts
    // count from the moment it began, however often the windows are brought
    // in line meanwhile (before a box), so that timers started by one handler
    // stay in step. Nested events keep the outer moment.
    class Event {
    public:
        Event();
        ~Event();
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

    private:
        bool outermost_;
    };

private:
    void deliver(const TimerSchedule::Due& due);
    void arm();

    std::function<void(std::size_t)> tick_;
    HWND hwnd_ = nullptr;
    UINT_PTR id_ = 0;
    bool armed_ = false;
    TimerSchedule schedule_;
    std::optional<TimerSchedule::Ns> ticking_;
    bool stopped_ = false;
};

}  // namespace tarvix::win
