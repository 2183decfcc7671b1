#include "run.hpp"

namespace tarvix {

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
