#include "window_clock.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvix::win {
namespace {

TimerSchedule::Ns now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The moment the running event began; none between events.
std::optional<TimerSchedule::Ns>& eventMoment() {
    static std::optional<TimerSchedule::Ns> moment;
    return moment;
}

}  // namespace

WindowClock::Event::Event() : outermost_(!eventMoment()) {
    if (outermost_) eventMoment() = now();
}

WindowClock::Event::~Event() {
    if (outermost_) eventMoment().reset();
}

WindowClock::WindowClock(std::function<void(std::size_t)> tick) : tick_(std::move(tick)) {}

void WindowClock::attach(HWND hwnd, UINT_PTR id) {
    hwnd_ = hwnd;
    id_ = id;
}

void WindowClock::follow(const Form& form) {
    if (stopped_) return;
    schedule_.follow(form, ticking_ ? *ticking_ : eventMoment().value_or(now()));
    arm();
}

void WindowClock::stop() {
    stopped_ = true;
    schedule_.clear();
    arm();
}

bool WindowClock::tickNow(std::size_t row) {
    const auto due = schedule_.take(row, now());
    if (!due) return false;
    deliver(*due);
    arm();
    return true;
}

void WindowClock::onTimer() {
    // Every timer due by now, in one wake-up; a handler may open a box whose
    // own loop delivers further ticks, each taken before it is delivered.
    while (!stopped_) {
        const auto due = schedule_.takeDue(now());
        if (!due) break;
        deliver(*due);
    }
    arm();
}

void WindowClock::deliver(const TimerSchedule::Due& due) {
    const auto outer = std::exchange(ticking_, due.at);
    tick_(due.row);
    ticking_ = outer;
}

void WindowClock::arm() {
    const auto next = schedule_.next();
    if (stopped_ || !next || !hwnd_) {
        if (armed_ && hwnd_) KillTimer(hwnd_, id_);
        armed_ = false;
        return;
    }
    // Whole milliseconds, rounded up: a timer that went off early would find
    // nothing due and wake the program once more.
    const auto waitMs = std::max<TimerSchedule::Ns>(0, (*next - now() + 999'999) / 1'000'000);
    const auto ms = static_cast<UINT>(
        std::clamp<TimerSchedule::Ns>(waitMs, USER_TIMER_MINIMUM, TimerSchedule::Ns{24} * 3600 * 1000));
    // SetTimer with the same id sets the one timer anew.
    armed_ = SetTimer(hwnd_, id_, ms, nullptr) != 0;
}

}  // namespace tarvix::win
