// One run of the main window, apart from the controls that show it: how far it
// has come, what it counts to, whether it warned, and where the clocks stood
// at its last look. The handlers change it; the controls follow its state.
#pragma once

#include <cstdint>
#include <optional>

#include "datetime.hpp"

namespace tarvix {

class Run {
public:
    // How long before the action the desktop warns of it, and how long an
    // interrupted run holds its action.
    static constexpr std::int64_t kWarnSeconds = 60;

    enum class State {
        AtRest,    // nothing waits; the user sets up the next run
        Asking,    // "Starten" was clicked: the system is asked, or a box of the start is open
        Counting,  // the run waits for its moment
        Holding,   // as Counting, but after an interruption the action waits a minute more
        Firing,    // the action is handed over; nothing can stop it now
    };

    State state() const { return state_; }
    // The run waits for its moment and can still be stopped there.
    bool waits() const { return state_ == State::Counting || state_ == State::Holding; }

    void ask() { state_ = State::Asking; }
    // The run starts to count; each start counts, so that a reader can tell
    // one run from the next.
    void count(bool countdown);
    // A moment that came near while the computer could not act is held for
    // a minute from nowMs; release() lets the run count on as before.
    void hold(std::int64_t nowMs);
    void release();
    // Seconds until the held action may come; nullopt when none is held.
    std::optional<std::int64_t> heldSecondsLeft(std::int64_t nowMs) const;

    // A look at the run with both clocks: true when the computer could not
    // run the program since the last look (asleep, frozen, or the wall clock
    // set forward) or woke meanwhile, and not for the echo of a wake that was
    // already held for.
    bool look(std::int64_t nowMs, const LocalDateTime& wall);
    void fire();
    void rest();

    bool countdown() const { return countdown_; }
    unsigned starts() const { return starts_; }
    std::optional<std::int64_t> heldSinceMs() const { return heldSinceMs_; }

    // Seconds still to count in countdown mode.
    std::int32_t restSek = 0;
    // The target moment in clock-time mode.
    LocalDateTime zielZeit{};
    // The countdown is measured against the monotonic clock from its start, so
    // late or dropped ticks do not delay the action.
    std::int32_t countTotal = 0;
    std::int64_t countStartMs = 0;
    // The run had more than a minute to go at its start and has not warned yet.
    bool warnAhead = false;

    // Where both clocks stood at the last look at the run.
    std::int64_t lastLookMs = 0;
    LocalDateTime lastLookWall{};
    bool woke = false;  // the platform said so since the last look

private:
    State state_ = State::AtRest;
    bool countdown_ = false;
    unsigned starts_ = 0;
    std::optional<std::int64_t> heldSinceMs_;
};

}  // namespace tarvix
