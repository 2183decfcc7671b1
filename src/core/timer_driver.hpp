// The timers of one window driven by one real timer of the shell, set to the
// moment the first of them comes due (TimerSchedule), so that timers due
// together wake the program once, and bring its windows in line once, and a
// tick's handler that starts a timer starts it from the tick's own moment. A
// shell supplies only the real timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "timer_schedule.hpp"

namespace tarvix {

class Form;

class TimerDriver {
public:
    // `tick` delivers the tick of a row to the core, without bringing the
    // windows in line, and returns the window's form afterwards (none when the
    // window is gone), whose timers are followed at once; `settle` brings the
    // windows in line after the last of the ticks due together.
    TimerDriver(std::function<const Form*(std::size_t)> tick, std::function<void()> settle);
    virtual ~TimerDriver() = default;
    TimerDriver(const TimerDriver&) = delete;
    TimerDriver& operator=(const TimerDriver&) = delete;

    // After an event: the form's timers followed, counted from now, or from
    // the moment of the tick being delivered.
    void follow(const Form& form);
    // No more ticks.
    void stop();
    // Forgets the timers followed so far: a window built ahead from its
    // layout table now serves the core's own, whose timers start now.
    void restart();
    bool running(std::size_t row) const { return schedule_.running(row); }
    // Delivers the tick of a running timer at once, as if its moment had
    // come; false when it does not run.
    bool tickNow(std::size_t row);

    // One event of the program, for as long as it lives: the timers it starts
    // count from the moment it began, however often the windows are brought
    // in line meanwhile (before a box or a bus call), so that timers started
    // by one handler stay in step. Nested events keep the outer moment.
    class Event {
    public:
        Event();
        ~Event();
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

    private:
        bool outermost_;
    };

protected:
    // The shell's real timer went off: every timer due by now, in one wake-up.
    void wake();
    // Sets the shell's one real timer to go off in `ms` whole milliseconds
    // (rounded up, so that it never finds nothing due), or stops it; false
    // when it could not, so that the next event tries again.
    virtual bool setTimer(std::optional<std::int64_t> ms) = 0;
    // The real timer goes off again every `ms` after it went off (for ms > 0),
    // counted from the moment it was due, as Qt's precise timers do. The
    // driver then leaves it running while the moments due fall on its beat,
    // as a waiting run's do: restarting a toolkit's timer costs more than the
    // rest of such a wake-up.
    virtual bool repeats() const { return false; }

private:
    void deliver(const TimerSchedule::Due& due);
    void arm();

    std::function<const Form*(std::size_t)> tick_;
    std::function<void()> settle_;
    TimerSchedule schedule_;
    std::optional<TimerSchedule::Ns> ticking_;
    // The moment the real timer is set for (none: it does not run), while
    // that is known.
    std::optional<TimerSchedule::Ns> armedFor_;
    bool armedKnown_ = true;
    // A repeating real timer: when it goes off next (on this clock, at most
    // microseconds before the toolkit's), and its interval; 0 when it does
    // not repeat.
    TimerSchedule::Ns goesOff_ = 0;
    TimerSchedule::Ns every_ = 0;
    bool delivering_ = false;
    bool stopped_ = false;
};

}  // namespace tarvix
