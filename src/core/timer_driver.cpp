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

TimerDriver::TimerDriver(std::function<void(std::size_t)> tick) : tick_(std::move(tick)) {}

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

bool TimerDriver::tickNow(std::size_t row) {
    const auto due = schedule_.take(row, now());
    if (!due) return false;
    deliver(*due);
    arm();
    return true;
}

void TimerDriver::wake() {
    // A handler may open a box whose own loop delivers further ticks, each
    // taken before it is delivered.
    while (!stopped_) {
        const auto due = schedule_.takeDue(now());
        if (!due) break;
        deliver(*due);
    }
    arm();
}

void TimerDriver::deliver(const TimerSchedule::Due& due) {
    const auto outer = std::exchange(ticking_, due.at);
    tick_(due.row);
    ticking_ = outer;
}

void TimerDriver::arm() {
    const auto next = schedule_.next();
    if (stopped_ || !next) {
        setTimer(std::nullopt);
        return;
    }
    setTimer(std::max<TimerSchedule::Ns>(0, (*next - now() + 999'999) / 1'000'000));
}

}  // namespace tarvix
