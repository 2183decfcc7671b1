#include "timer_driver.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvix {
namespace {

// The clock both toolkits' timers run by.
TimerSchedule::Ns now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr TimerSchedule::Ns kMs = 1'000'000;

// The moment the running event began; none between events.
std::optional<TimerSchedule::Ns>& eventMoment() {
    static std::optional<TimerSchedule::Ns> moment;
    return moment;
}

}  // namespace

TimerDriver::Event::Event() : outermost_(!eventMoment()) {
    if (outermost_) eventMoment() = now();
}

TimerDriver::Event::~Event() {
    if (outermost_) eventMoment().reset();
}

TimerDriver::TimerDriver(std::function<const Form*(std::size_t)> tick, std::function<void()> settle)
    : tick_(std::move(tick)), settle_(std::move(settle)) {}

void TimerDriver::follow(const Form& form) {
    if (stopped_) return;
    schedule_.follow(form, ticking_ ? *ticking_ : eventMoment().value_or(now()));
    arm();
}

void TimerDriver::stop() {
    stopped_ = true;
    schedule_.clear();
    arm();
}

void TimerDriver::restart() {
    schedule_.clear();
    arm();
}

bool TimerDriver::tickNow(std::size_t row) {
    const auto due = schedule_.take(row, now());
    if (!due) return false;
    const Event moment;
    deliver(*due);
    settle_();
    arm();
    return true;
}

void TimerDriver::wake() {
    const Event moment;
    // A one-shot timer is spent; a repeating one goes off an interval after
    // this moment (or, a whole interval late, from now: then before the next
    // moment due, which is set afresh below).
    if (every_ > 0 && armedKnown_)
        goesOff_ += every_;
    else
        armedKnown_ = false;
    bool delivered = false;
    // A handler may open a box whose own loop delivers further ticks, each
    // taken before it is delivered; the windows are in line before any box.
    while (!stopped_) {
        const auto due = schedule_.takeDue(now());
        if (!due) break;
        deliver(*due);
        delivered = true;
    }
    // What the ticks changed reaches the screen in one go: the tick and the
    // blink of a waiting run repaint the status line once, not twice.
    if (delivered) settle_();
    arm();
}

void TimerDriver::deliver(const TimerSchedule::Due& due) {
    const auto outer = std::exchange(ticking_, due.at);
    // Qt sends no tick of a timer while its last one is being handled: a box
    // that a handler opens needs a timer started afresh for its own loop.
    const bool outerDelivering = std::exchange(delivering_, true);
    // The next timer due is taken from what this tick left: one it stopped
    // or restarted does not tick now.
    if (const Form* form = tick_(due.row); form && !stopped_) schedule_.follow(*form, *ticking_);
    ticking_ = outer;
    delivering_ = outerDelivering;
}

void TimerDriver::arm() {
    const auto next = stopped_ ? std::nullopt : schedule_.next();
    // Every event follows the timers, and most change nothing: setting a
    // toolkit's timer anew costs more than the rest of such an event.
    if (armedKnown_ && !(every_ > 0 && delivering_)) {
        if (every_ == 0 && next == armedFor_) return;
        // Going off within the millisecond after the moment, as a timer set
        // for it now would.
        if (every_ > 0 && next && goesOff_ >= *next && goesOff_ - *next < kMs) return;
    }
    const TimerSchedule::Ns at = now();
    const auto ms = next ? std::optional<std::int64_t>(std::max<TimerSchedule::Ns>(0, (*next - at + kMs - 1) / kMs))
                         : std::nullopt;
    armedKnown_ = setTimer(ms);
    armedFor_ = next;
    every_ = armedKnown_ && ms && *ms > 0 && repeats() ? *ms * kMs : 0;
    goesOff_ = at + every_;
}

}  // namespace tarvix
