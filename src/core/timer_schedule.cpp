/*
 * Keeps the next due moment of each timer row and hands out due timers one at a time. follow()
 * starts and stops entries; takeDue() and take() both pass through moveOn(), which advances an
 * entry before its tick is delivered. Until follow() has run, no timer is known and the queries
 * find nothing.
 */
#include "timer_schedule.hpp"

#include "form.hpp"

namespace tarvix {

void TimerSchedule::follow(const Form& form, Ns since) {
    if (spec_ != &form.spec()) {
        spec_ = &form.spec();
        entries_.resize(form.controlCount());
        timers_.clear();
        for (std::size_t row = 0; row < form.controlCount(); ++row)
            if (form.control(row).kind() == Kind::Timer) timers_.push_back(row);
    }
    for (std::size_t row : timers_) {
        const Control& c = form.control(row);
        Entry& e = entries_[row];
        switch (e.follower.follow(c)) {
            case TimerFollower::Step::Start:
                e.interval = Ns{c.interval()} * 1'000'000;
                e.due = since + e.interval;
                break;
            case TimerFollower::Step::Stop:
                e.due.reset();
                break;
            // A running timer keeps its due moment, so following after every event does not
            // postpone it.
            case TimerFollower::Step::Keep:
                break;
        }
    }
}

std::optional<TimerSchedule::Ns> TimerSchedule::next() const {
    std::optional<Ns> first;
    for (std::size_t row : timers_)
        if (const auto& due = entries_[row].due; due && (!first || *due < *first)) first = due;
    return first;
}

std::optional<TimerSchedule::Due> TimerSchedule::takeDue(Ns now) {
    std::optional<std::size_t> first;
    for (std::size_t row : timers_) {
        const auto& due = entries_[row].due;
        // Strict comparison over ascending rows lets the lower row win a tie.
        if (due && *due <= now && (!first || *due < *entries_[*first].due)) first = row;
    }
    if (!first) return std::nullopt;
    return moveOn(*first, now);
}

std::optional<TimerSchedule::Due> TimerSchedule::take(std::size_t row, Ns now) {
    if (!running(row)) return std::nullopt;
    return moveOn(row, now);
}

TimerSchedule::Due TimerSchedule::moveOn(std::size_t row, Ns now) {
    Entry& e = entries_[row];
    const Ns at = *e.due;
    // In milliseconds: at 1000, interval 500, now 2100 gives 1500, then two intervals more, 2500.
    // Taken early, at 700, it stays 1500.
    Ns next = at + e.interval;
    // Moments already past are dropped; the rhythm stays.
    if (next <= now) next += ((now - next) / e.interval + 1) * e.interval;
    e.due = next;
    return {row, at};
}

bool TimerSchedule::running(std::size_t row) const {
    return row < entries_.size() && entries_[row].due.has_value();
}

void TimerSchedule::clear() {
    for (Entry& e : entries_) {
        e.due.reset();
        // A fresh follower judges the timer anew at the next follow().
        e.follower = TimerFollower{};
    }
}

}  // namespace tarvix
