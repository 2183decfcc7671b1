// Requests from outside the window (the command line of a second start, the
// control channel): what each may do against the run as it stands, and the
// answer's text and exit code. A request to start goes through the same
// handlers as a click on "Starten", and the main window shows the run; a
// request to stop is a click on "Stoppen". The shells only carry the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "command_line.hpp"
#include "datetime.hpp"

namespace tarvix {

class App;

// Where the run stands: at rest, asking the system whether the action can be
// done (or a box of the start is open), waiting for its moment, or firing.
enum class RunState { Idle, Asking, Waiting, Firing };

struct Reply {
    int code = kExitDone;
    std::string text;  // one line, without its line feed

    bool operator==(const Reply&) const = default;
};

class RemoteRequests {
public:
    explicit RemoteRequests(App& app) : app_(app) {}

    // What the control channel publishes: whether a run waits, its mode and
    // its moment as "YYYY-MM-DDTHH:MM:SS" local time (a countdown's as
    // reckoned when it began); empty texts when none waits.
    struct State {
        bool waiting = false;
        std::string mode;
        std::string moment;

        bool operator==(const State&) const = default;
    };

    RunState runState() const;
    // The status line's words for the run as it stands.
    std::string statusText() const;

    // Show brings the main window to the front; Status, Stop and Start as
    // the command line's words say. Help and Version are the caller's own.
    Reply handle(const Request& r);
    Reply status() const;
    Reply stop();
    Reply start(const Request& r);
    void show();

    // Reads the run afresh; true when State differs from the last reading.
    bool refresh();
    const State& state() const { return state_; }

private:
    // One run of one main window: the window's generation and the run's starts.
    using RunKey = std::pair<unsigned, unsigned>;
    RunKey runKey() const;

    App& app_;
    State state_;
    RunKey run_{};
};

// "YYYY-MM-DDTHH:MM:SS".
std::string isoText(const LocalDateTime& t);

}  // namespace tarvix
