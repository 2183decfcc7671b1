#include "run.hpp"

namespace tarvix {
namespace {

// A gap between two looks at the run longer than this was no late tick.
constexpr std::int64_t kGapMs = 10000;

}  // namespace

void Run::count(bool countdown) {
    state_ = State::Counting;
    countdown_ = countdown;
    heldSinceMs_.reset();
    ++starts_;
}

void Run::hold(std::int64_t nowMs) {
    state_ = State::Holding;
    heldSinceMs_ = nowMs;
    warnAhead = false;
}

void Run::release() {
    if (state_ == State::Holding) state_ = State::Counting;
    heldSinceMs_.reset();
}

std::optional<std::int64_t> Run::heldSecondsLeft(std::int64_t nowMs) const {
    if (!heldSinceMs_) return std::nullopt;
    // Whole seconds gone, never rounded up: the action comes no sooner.
    const std::int64_t held = (nowMs - *heldSinceMs_) / 1000;
    if (held >= kWarnSeconds) return std::nullopt;
    return kWarnSeconds - held;
}

bool Run::look(std::int64_t nowMs, const LocalDateTime& wall) {
    // More than a few seconds between two ticks of a second: not a late tick
    // of a busy desktop, but a computer that could not run the program.
    const bool gap = nowMs - lastLookMs > kGapMs || secondsBetween(lastLookWall, wall) * 1000 > kGapMs;
    const bool wokeOnly = woke && !gap;
    woke = false;
    lastLookMs = nowMs;
    lastLookWall = wall;
    // Windows tells of one wake twice; a word that follows the minute held for
    // it at once holds no fresh one.
    const bool sameWake = wokeOnly && heldSinceMs_ && nowMs - *heldSinceMs_ <= kGapMs;
    return (gap || wokeOnly) && !sameWake;
}

void Run::fire() {
    state_ = State::Firing;
    warnAhead = false;
    heldSinceMs_.reset();
}

void Run::rest() {
    state_ = State::AtRest;
    warnAhead = false;
    heldSinceMs_.reset();
}

}  // namespace tarvix
