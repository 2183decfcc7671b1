#include "window_clock.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvix::qt {
namespace {

// The clock of Qt's own timers.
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

WindowClock::WindowClock(QObject* parent, std::function<void(std::size_t)> tick)
    : QObject(parent), tick_(std::move(tick)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WindowClock::onTimeout);
}

void WindowClock::follow(const Form& form) {
    if (stopped_) return;
    schedule_.follow(form, ticking_ ? *ticking_ : eventMoment().value_or(now()));
    arm();
}

void WindowClock::stop() {
    stopped_ = true;
    schedule_.clear();
    timer_.stop();
}

bool WindowClock::tickNow(std::size_t row) {
    const auto due = schedule_.take(row, now());
    if (!due) return false;
    deliver(*due);
    arm();
    return true;
}

void WindowClock::onTimeout() {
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
    if (stopped_ || !next) {
        timer_.stop();
        return;
    }
    // Whole milliseconds, rounded up: Qt never wakes before the moment.
    const auto waitMs = std::max<TimerSchedule::Ns>(0, (*next - now() + 999'999) / 1'000'000);
    timer_.start(static_cast<int>(std::min<TimerSchedule::Ns>(waitMs, 24LL * 3600 * 1000)));
}

}  // namespace tarvix::qt
