/*
 * Turns a request into the events a user's own clicks and typing would cause, and answers with an
 * exit code and a German text. Starting sets the mode, the option and the three time fields before
 * it clicks cmd_start; stopping clicks cmd_stop. What may be done, and whether a start worked, is
 * judged by runState. The last reading is kept in state_ with the key of its run, and refresh
 * compares against both; start and stop call it after their clicks, so that state() is current
 * when they answer.
 */
#include "remote_requests.hpp"

#include <algorithm>

#include "app.hpp"
#include "number.hpp"
#include "power.hpp"

namespace tarvix {
namespace {

std::string quoted(const std::string& s) {
    return "„" + s + "“";
}

// Two halves of two digits pad small years as well: 2026 gives "20" and "26", 987 gives "09" and
// "87".
std::string fourDigits(int v) {
    return twoDigits(v / 100) + twoDigits(v % 100);
}

// The date as the command line writes it everywhere: "19.12.2026".
std::string germanDate(const LocalDateTime& t) {
    return twoDigits(t.day) + "." + twoDigits(t.month) + "." + fourDigits(t.year);
}

std::string timeText(const LocalDateTime& t) {
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::size_t mainRow(std::string_view name, int index = -1) {
    return mainWindow().rowOf(name, index);
}

}  // namespace

// The generation is part of the key because a new MainForm has a new Run, whose starts begin at 0
// again.
RemoteRequests::RunKey RemoteRequests::runKey() const {
    const MainForm* m = app_.main();
    return {app_.generation(WindowId::Main), m ? m->run().starts() : 0u};
}

std::string isoText(const LocalDateTime& t) {
    return fourDigits(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + "T" + timeText(t);
}

// A held run still counts as Waiting, since it can be stopped. Without a main window, or once the
// program has ended, the state is Idle whatever the run says.
RunState RemoteRequests::runState() const {
    MainForm* m = app_.main();
    if (!m || app_.ended()) return RunState::Idle;
    switch (m->run().state()) {
        case Run::State::Counting:
        case Run::State::Holding:
            return RunState::Waiting;
        case Run::State::Asking:
            return RunState::Asking;
        case Run::State::Firing:
            return RunState::Firing;
        case Run::State::AtRest:
            break;
    }
    return RunState::Idle;
}

std::string RemoteRequests::statusText() const {
    MainForm* m = app_.main();
    const RunState s = runState();
    // This return also covers a missing main window, so m is not null below.
    if (s == RunState::Idle) return "Tarvix ist bereit";
    const std::string mode = quoted(m->cmbmodus.text());
    if (s == RunState::Asking) return mode + " wird gestartet";
    if (s == RunState::Firing) return mode + " wird ausgeführt";
    const Run& run = m->run();
    if (run.countdown()) return mode + " in " + clockText(run.restSek);
    return mode + " um " + timeText(run.zielZeit) + " am " + germanDate(run.zielZeit);
}

Reply RemoteRequests::handle(const Request& r) {
    switch (r.kind) {
        case Request::Kind::Status:
            return status();
        case Request::Kind::Stop:
            return stop();
        case Request::Kind::Start:
            return start(r);
        case Request::Kind::Show:
            show();
            return {kExitDone, {}};
        case Request::Kind::Help:
        case Request::Kind::Version:
            break;
    }
    return {kExitBadWords, {}};
}

Reply RemoteRequests::status() const {
    // Only a waiting run gives kExitDone; while asking or firing the text names the action, but
    // the code is kExitNothing.
    return {runState() == RunState::Waiting ? kExitDone : kExitNothing, statusText()};
}

Reply RemoteRequests::stop() {
    const RunState s = runState();
    if (s == RunState::Firing) return {kExitNothing, statusText() + "; zu spät zum Stoppen."};
    if (s == RunState::Idle) return {kExitNothing, "Es steht keine Aktion an."};
    // Reached while waiting and while asking; a run that is firing or at rest was answered above.
    app_.click(WindowId::Main, mainRow("cmd_stop"));
    refresh();
    return {kExitDone, "Aktion gestoppt."};
}

void RemoteRequests::show() {
    if (app_.ended()) return;
    // During the splash the main window comes by itself.
    if (app_.loaded(WindowId::Main)) app_.showMain();
}

Reply RemoteRequests::start(const Request& r) {
    if (app_.ended()) return {kExitNoInstance, "Tarvix wird gerade beendet."};
    // A start cuts the splash short: its run belongs in the main window.
    if (!app_.loaded(WindowId::Main) && app_.loaded(WindowId::Start))
        app_.timer(WindowId::Start, startWindow().rowOf("Timer1"));
    // Looked at afresh, because the splash's timer event above may have changed which windows are
    // loaded.
    if (!app_.loaded(WindowId::Main)) return {kExitNoInstance, "Tarvix wird gerade beendet."};
    // Done before the checks below, so the window is shown even when the request is then turned
    // down.
    show();
    if (runState() != RunState::Idle) return {kExitNothing, "Es steht schon eine Aktion an: " + statusText() + "."};
    // A box of the window is open: the user answers it first.
    if (app_.busy()) return {kExitNothing, "Tarvix wartet auf eine Antwort in seinem Fenster."};

    // An empty mode keeps the list's present choice. An unknown one is refused here, before any
    // control has been changed.
    if (!r.mode.empty()) {
        const auto& items = mainWindow().find("cmbmodus")->items;
        const auto it = std::ranges::find(items, r.mode);
        if (it == items.end()) return {kExitBadWords, "Unbekannter Modus " + quoted(r.mode) + "."};
        app_.listSelected(WindowId::Main, mainRow("cmbmodus"), static_cast<int>(it - items.begin()));
    }
    // Option 0 is the one countdownMode() reads; the same index picks the row of fields below.
    app_.click(WindowId::Main, mainRow("opt", r.countdown ? 0 : 1));
    const char* const fields[2][3] = {{"txtStd", "txtMin", "txtSek"}, {"txtStd2", "txtMin2", "txtSek2"}};
    const auto& f = fields[r.countdown ? 0 : 1];
    // Countdown hours go in without a leading zero, clock hours with one: 5 becomes "5" or "05".
    app_.edited(WindowId::Main, mainRow(f[0]), r.countdown ? std::to_string(r.hours) : twoDigits(r.hours));
    app_.edited(WindowId::Main, mainRow(f[1]), twoDigits(r.minutes));
    app_.edited(WindowId::Main, mainRow(f[2]), twoDigits(r.seconds));
    app_.click(WindowId::Main, mainRow("cmd_start"));
    refresh();
    // The click's handler decides whether a run begins, so the answer comes from the run's state
    // afterwards; any state but Waiting is reported as not started.
    if (runState() == RunState::Waiting) return {kExitDone, statusText()};
    return {kExitNothing, "Die Aktion wurde nicht gestartet."};
}

bool RemoteRequests::refresh() {
    // Must be worked out before run_ is overwritten below; a new run of the same mode has another
    // key and so gets its own moment.
    const bool sameRun = state_.waiting && run_ == runKey();
    State next;
    if (runState() == RunState::Waiting) {
        MainForm* m = app_.main();
        const Run& run = m->run();
        // A countdown waiting as before, in the same mode: each tick of it
        // comes here, and nothing said of it has changed.
        if (sameRun && run.countdown() && m->cmbmodus.text() == state_.mode) return false;
        next.waiting = true;
        next.mode = m->cmbmodus.text();
        if (!run.countdown()) {
            next.moment = isoText(run.zielZeit);
        } else if (sameRun) {
            // A countdown's moment stays as reckoned at its start; the wall
            // clock's steps do not move it.
            next.moment = state_.moment;
        } else {
            // Adding in serial seconds carries over midnight: 23:59:30 with 45 seconds left gives
            // 00:00:15 of the next day.
            next.moment = isoText(fromSerialSeconds(toSerialSeconds(app_.platform().localNow()) + run.restSek));
        }
    }
    // Stored even when the state turns out equal: a new run may have the same mode and moment, and
    // the next call must recognise it as the same run.
    run_ = runKey();
    if (next == state_) return false;
    state_ = std::move(next);
    return true;
}

}  // namespace tarvix
