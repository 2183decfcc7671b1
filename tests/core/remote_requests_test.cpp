// Requests from outside the window against every state of the run: what each
// may do, its answer and exit code, and that a start takes the same path as a
// click on "Starten".
#include <functional>
#include <string>

#include "remote_requests.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix {

// Has to stand in the namespace of the type it prints: GoogleTest finds PrintTo by
// argument-dependent lookup and would otherwise fall back to its generic output.
void PrintTo(const RemoteRequests::State& s, std::ostream* os) {
    *os << "{" << s.waiting << ", " << s.mode << ", " << s.moment << "}";
}
void PrintTo(const Reply& r, std::ostream* os) {
    *os << "{" << r.code << ", " << r.text << "}";
}

}  // namespace tarvix

namespace tarvix::test {
namespace {

// Asking and Firing exist only while a click or a timer tick is being handled. The other states
// last after the call that led to them, so a test can still look at them once inState has
// returned.
enum class At { Rest, Asking, WaitingCountdown, WaitingClockTime, Held, Firing };

// With countdown true, h, m and s are a length; with false they are a time of day. An empty mode
// leaves the choice to the window's list.
Request startRequest(bool countdown, int h, int m, int s, std::string mode = {}) {
    Request r;
    r.kind = Request::Kind::Start;
    r.countdown = countdown;
    r.hours = h;
    r.minutes = m;
    r.seconds = s;
    r.mode = std::move(mode);
    return r;
}

Request simple(Request::Kind k) {
    Request r;
    r.kind = k;
    return r;
}

class Remote : public TarvixTest {
protected:
    // Built after the base class and so after app, but before the program starts: a test may send
    // requests while the splash is still up.
    RemoteRequests remote{app};

    // Brings the run to `at` and runs f there; for the states that only last
    // inside a handler, from within it, as a request arrives meanwhile.
    void inState(At at, const std::function<void()>& f) {
        // Starts the program itself, so a test that uses inState does not call startProgram as
        // well. The clock then reads 07:30:00 on 18.12.2026, from which the expected dates and
        // times follow.
        startProgram();
        bool ran = false;
        // A hook may be called more than once, but f runs for the first call alone. The flag is
        // set before f, so that a request inside f which reaches the same hook again does not run
        // f a second time.
        const auto once = [&] {
            if (ran) return;
            ran = true;
            f();
        };
        switch (at) {
            case At::Rest:
                once();
                break;
            case At::Asking:
                selectMode("Neustart");
                enterTimes("0", "10", "00");
                // Set before the click, because the question is asked and answered within it; by
                // the time click returns, this state is over.
                fake.whileAsked = once;
                click("cmd_start");
                break;
            case At::WaitingCountdown:
                selectMode("Neustart");
                enterTimes("0", "12", "34");
                click("cmd_start");
                // No time has passed since the click, so a status request here still reports the
                // full 00:12:34.
                once();
                break;
            case At::WaitingClockTime:
                chooseClockTime();
                // Later than the start at 07:30:00, so the run is for the same day and no notice
                // box gets in the way.
                enterClockTime("23", "30", "00");
                click("cmd_start");
                once();
                break;
            case At::Held:
                // The computer slept past the moment: the action waits a minute.
                selectMode("Neustart");
                enterTimes("0", "10", "00");
                click("cmd_start");
                // Stops one millisecond before the second tick. Both clocks then leap twenty
                // minutes, and runFor(1) delivers that tick 1202 seconds after the start, 602 past
                // the end of the ten minutes. So late a tick does not fire at once but begins the
                // held minute.
                runFor(1999);
                fake.moveWallClock(20 * 60 * 1000);
                fake.moveMonotonicClock(20 * 60 * 1000);
                runFor(1);
                once();
                break;
            case At::Firing:
                selectMode("Standby");
                // A refusal is what opens a box during firing, and the box is the only place from
                // which the test can send a request in this state. Answer and hook both have to be
                // in place before the run fires.
                fake.performAnswer = Performed::Refused;
                // The box that says the system refused opens while the action is handled.
                whileMessageBoxOpen([&](const std::string&) { once(); });
                enterTimes("0", "00", "01");
                click("cmd_start");
                // A countdown of one second shows zero on the first tick and fires on the second,
                // at 2000 ms; three seconds leave room for it.
                runFor(3000);
                break;
        }
        // Without this a state that was never reached would let a test pass, as the checks inside
        // f would not have run.
        ASSERT_TRUE(ran);
    }
};

struct StateCase {
    const char* name;
    At at;
    Request::Kind kind;
    // The expected answer: exit code and text.
    Reply reply;
    RunState after;  // right after the request
};

// GoogleTest shows this name for a failed row instead of the bytes of the struct. The suite is
// given no name generator, so its tests are numbered and the spaces in the names do no harm.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestsInEveryState : public Remote, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RequestsInEveryState, AnswerAndDoWhatTheStateAllows) {
    const StateCase& c = GetParam();
    Reply got;
    RunState after{};
    // None of the states set up by inState uses "Ruhezustand". If the list shows it afterwards,
    // the request has replaced the run that was there.
    const Request r = c.kind == Request::Kind::Start ? startRequest(true, 0, 5, 0, "Ruhezustand") : simple(c.kind);
    // Answer and state are taken inside the callback. After inState returns, an asking run has
    // gone on to wait and a firing one is finished, so reading them later would test another
    // state.
    inState(c.at, [&] {
        got = remote.handle(r);
        after = remote.runState();
    });
    EXPECT_EQ(got.code, c.reply.code);
    EXPECT_EQ(got.text, c.reply.text);
    EXPECT_EQ(after, c.after);
    // A run that was there is never replaced by a request to start.
    if (c.kind == Request::Kind::Start && c.at != At::Rest && app.main()) {
        EXPECT_NE(app.main()->cmbmodus.text(), "Ruhezustand");
    }
}

using K = Request::Kind;
// Code 0 means for a status that a run is waiting, for a stop that something was stopped, and for
// a start that the new run waits. A stop still succeeds while the system is being asked, but is
// too late once the action is carried out. Start and status in the held minute have their own test
// below.
INSTANTIATE_TEST_SUITE_P(
    Table,
    RequestsInEveryState,
    ::testing::Values(
        StateCase{"status at rest", At::Rest, K::Status, {1, "Tarvix ist bereit"}, RunState::Idle},
        StateCase{"status asking", At::Asking, K::Status, {1, "„Neustart“ wird gestartet"}, RunState::Asking},
        StateCase{
            "status countdown", At::WaitingCountdown, K::Status, {0, "„Neustart“ in 00:12:34"}, RunState::Waiting},
        StateCase{"status clock time",
                  At::WaitingClockTime,
                  K::Status,
                  {0, "„Herunterfahren“ um 23:30:00 am 18.12.2026"},
                  RunState::Waiting},
        StateCase{"status firing", At::Firing, K::Status, {1, "„Standby“ wird ausgeführt"}, RunState::Firing},
        StateCase{"stop at rest", At::Rest, K::Stop, {1, "Es steht keine Aktion an."}, RunState::Idle},
        StateCase{"stop asking", At::Asking, K::Stop, {0, "Aktion gestoppt."}, RunState::Idle},
        StateCase{"stop countdown", At::WaitingCountdown, K::Stop, {0, "Aktion gestoppt."}, RunState::Idle},
        StateCase{"stop clock time", At::WaitingClockTime, K::Stop, {0, "Aktion gestoppt."}, RunState::Idle},
        StateCase{"stop in the held minute", At::Held, K::Stop, {0, "Aktion gestoppt."}, RunState::Idle},
        StateCase{"stop firing",
                  At::Firing,
                  K::Stop,
                  {1, "„Standby“ wird ausgeführt; zu spät zum Stoppen."},
                  RunState::Firing},
        StateCase{"start at rest", At::Rest, K::Start, {0, "„Ruhezustand“ in 00:05:00"}, RunState::Waiting},
        StateCase{"start asking",
                  At::Asking,
                  K::Start,
                  {1, "Es steht schon eine Aktion an: „Neustart“ wird gestartet."},
                  RunState::Asking},
        StateCase{"start countdown",
                  At::WaitingCountdown,
                  K::Start,
                  {1, "Es steht schon eine Aktion an: „Neustart“ in 00:12:34."},
                  RunState::Waiting},
        StateCase{"start clock time",
                  At::WaitingClockTime,
                  K::Start,
                  {1, "Es steht schon eine Aktion an: „Herunterfahren“ um 23:30:00 am 18.12.2026."},
                  RunState::Waiting},
        StateCase{"start firing",
                  At::Firing,
                  K::Start,
                  {1, "Es steht schon eine Aktion an: „Standby“ wird ausgeführt."},
                  RunState::Firing}));

// The held minute has no run state of its own: from outside it counts as Waiting, so status
// answers 0 and a start is turned away with 1. No time passes after the requests, hence nothing
// has been performed at the end.
TEST_F(Remote, TheHeldMinuteIsAWaitingRunThatAStartDoesNotReplace) {
    inState(At::Held, [&] {
        EXPECT_EQ(remote.runState(), RunState::Waiting);
        EXPECT_EQ(remote.status().code, 0);
        EXPECT_EQ(remote.start(startRequest(true, 0, 5, 0, "Ruhezustand")).code, 1);
    });
    EXPECT_EQ(text("cmbmodus"), "Neustart");
    EXPECT_TRUE(running());
    EXPECT_TRUE(fake.performed.empty());
}

// --- a start is a click on "Starten" ---

TEST_F(Remote, AStartedCountdownIsTheWindowsRunAndFiresItsMode) {
    startProgram();
    const Reply r = remote.start(startRequest(true, 0, 0, 30, "Computer Sperren"));
    EXPECT_EQ(r, (Reply{0, "„Computer Sperren“ in 00:00:30"}));
    // The window shows it as if typed and clicked.
    EXPECT_TRUE(running());
    EXPECT_EQ(text("txtStd"), "0");
    EXPECT_EQ(text("txtMin"), "00");
    EXPECT_EQ(text("txtSek"), "30");
    EXPECT_EQ(text("cmbmodus"), "Computer Sperren");
    EXPECT_FALSE(enabled("cmd_start"));
    EXPECT_TRUE(enabled("cmd_stop"));
    EXPECT_TRUE(fake.awake());
    // The tick at 30 s shows zero and the one at 31 s fires; the extra half second keeps the end
    // of the wait off the tick itself.
    runFor(31'500);
    EXPECT_EQ(fake.performed, std::vector<PowerKind>{PowerKind::Lock});
}

TEST_F(Remote, AStartWithoutAModeTakesTheListsChoice) {
    startProgram();
    selectMode("Neustart");
    // The request carries an empty mode, so the reply names what selectMode chose, not the mode
    // the list starts with.
    EXPECT_EQ(remote.start(startRequest(true, 1, 0, 0)), (Reply{0, "„Neustart“ in 01:00:00"}));
}

TEST_F(Remote, AStartAtAClockTimeSetsTheClockFieldsAndSwitchesTheMode) {
    startProgram();
    // The program starts in countdown mode, so this start also has to switch the option before it
    // can fill the clock fields. The numbers 9, 5 and 0 arrive there with two digits each.
    EXPECT_EQ(remote.start(startRequest(false, 9, 5, 0, "Neustart")),
              (Reply{0, "„Neustart“ um 09:05:00 am 18.12.2026"}));
    EXPECT_TRUE(mainForm().opt(1).selected());
    EXPECT_EQ(text("txtStd2"), "09");
    EXPECT_EQ(text("txtMin2"), "05");
    EXPECT_EQ(text("txtSek2"), "00");
    // A clock time writes its status on the first tick, not on the start, so one second has to
    // pass before the text can be read.
    runFor(1000);
    EXPECT_EQ(status(), "Aktion am: 18.12.2026 09:05:00");
}

TEST_F(Remote, AClockTimeAlreadyPassedGetsTheNoticeAndWaitsForTomorrow) {
    startProgram();  // 07:30:00
    // 07:00:00 lies half an hour back, so the target moves to the 19th. The reply already names
    // the new day, which shows that it is made after the notice and not from the request.
    const Reply r = remote.start(startRequest(false, 7, 0, 0));
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text,
              "Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!");
    EXPECT_EQ(r, (Reply{0, "„Herunterfahren“ um 07:00:00 am 19.12.2026"}));
}

TEST_F(Remote, AnImpossibleModeIsRefusedByTheCapabilityQuestion) {
    startProgram();
    // "Ruhezustand" belongs to PowerKind::Hibernate. The refusal shows one box, and the start then
    // ends like a stopped run: status reset, and no hold left on the computer's sleep.
    fake.possible[PowerKind::Hibernate] = Possible::No;
    const Reply r = remote.start(startRequest(true, 0, 10, 0, "Ruhezustand"));
    EXPECT_EQ(r, (Reply{1, "Die Aktion wurde nicht gestartet."}));
    EXPECT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_FALSE(running());
    EXPECT_EQ(status(), "Aktion gestoppt.");
    EXPECT_FALSE(fake.awake());
}

TEST_F(Remote, TheWarningComesAMinuteBeforeAndAStopWithdrawsItAndTheKeepAwake) {
    startProgram();
    ASSERT_EQ(remote.start(startRequest(true, 0, 2, 0, "Neustart")).code, 0);
    // Of the two minutes 59 seconds are left, so the warning for the last minute has to be up.
    runFor(61'000);
    ASSERT_TRUE(fake.warningStands());
    EXPECT_EQ(fake.warningCalls.back().text, "„Neustart“ in einer Minute.");
    EXPECT_EQ(remote.stop(), (Reply{0, "Aktion gestoppt."}));
    EXPECT_FALSE(fake.warningStands());
    EXPECT_FALSE(fake.awake());
    EXPECT_EQ(status(), "Aktion gestoppt.");
    // Well past the original end at about 121 s: 61 + 120 = 181 seconds since the start.
    runFor(120'000);
    EXPECT_TRUE(fake.performed.empty());
}

TEST_F(Remote, AWindowClosedWhileTheSystemIsAskedStartsNothing) {
    startProgram();
    // Closes the window from within start(), while the system's answer is still outstanding. The
    // start has to notice on its way back that its window is gone, rather than go on with the run.
    fake.whileAsked = [this] { app.closeRequested(WindowId::Main); };
    EXPECT_EQ(remote.start(startRequest(true, 0, 10, 0)), (Reply{1, "Die Aktion wurde nicht gestartet."}));
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(fake.awake());
    // An ended program answers with a code of its own, so a caller can tell it from a start that
    // was refused with 1.
    EXPECT_EQ(remote.start(startRequest(true, 0, 10, 0)).code, kExitNoInstance);
}

TEST_F(Remote, AStartDuringTheSplashOpensTheMainWindowOnceWithTheRun) {
    app.startUp();
    // The request arrives before there is a main window, and the splash has to give way at once
    // for the run to have its fields.
    EXPECT_EQ(remote.start(startRequest(true, 0, 10, 0)).code, 0);
    EXPECT_FALSE(app.loaded(WindowId::Start));
    // Time for anything left over from the splash to act. A generation of 1 proves that the main
    // window was not opened a second time, which would have cost the run.
    runFor(2000);
    EXPECT_EQ(app.generation(WindowId::Main), 1u);
    EXPECT_TRUE(running());
}

TEST_F(Remote, AStartWhileABoxOfTheWindowIsOpenWaitsForTheUser) {
    startProgram();
    click("Command1");
    // Without the tool the button in the about window answers with a message box, and that box is
    // the open question the start runs into.
    fake.sysInfoTool.reset();
    Reply r;
    // The request is sent from inside the box; clickAbout returns only when the box is closed, and
    // by then a start would be accepted.
    whileMessageBoxOpen([&](const std::string&) { r = remote.start(startRequest(true, 0, 10, 0)); });
    clickAbout("cmdSysInfo");
    EXPECT_EQ(r, (Reply{1, "Tarvix wartet auf eine Antwort in seinem Fenster."}));
    EXPECT_FALSE(running());
}

TEST_F(Remote, ShowAsksForTheMainWindowAtTheFrontOnceItIsThere) {
    app.startUp();
    remote.show();  // the splash still stands; main comes by itself
    startProgram();
    // Counted only now, because the show request and the start-up above may have asked for the
    // front themselves; what follows is measured as a difference.
    const unsigned before = app.frontRequests(WindowId::Main);
    remote.handle(simple(Request::Kind::Show));
    EXPECT_EQ(app.frontRequests(WindowId::Main), before + 1);
    // A start brings it to the front too: the run is never out of sight.
    remote.start(startRequest(true, 0, 10, 0));
    EXPECT_EQ(app.frontRequests(WindowId::Main), before + 2);
}

// --- what the channel publishes ---

TEST_F(Remote, TheStateSaysWhetherARunWaitsItsModeAndItsMoment) {
    startProgram();
    // refresh() returns whether the published state has changed since it was last taken. At rest
    // there is nothing new.
    EXPECT_FALSE(remote.refresh());
    EXPECT_EQ(remote.state(), RemoteRequests::State{});
    remote.start(startRequest(true, 0, 45, 0, "Ruhezustand"));
    // 07:30:00 plus 45 minutes is 08:15:00.
    EXPECT_EQ(remote.state(), (RemoteRequests::State{true, "Ruhezustand", "2026-12-18T08:15:00"}));
    // Ticks and a step of the wall clock leave a countdown's moment alone.
    runFor(5000);
    fake.moveWallClock(3'600'000);
    runFor(5000);
    // The moment is fixed when a countdown starts. Worked out anew from the wall clock and the
    // remaining time, it would have moved by the hour and announced a change that is none.
    EXPECT_FALSE(remote.refresh());
    remote.stop();
    EXPECT_EQ(remote.state(), RemoteRequests::State{});
    // A new countdown is reckoned afresh.
    remote.start(startRequest(true, 0, 0, 30, "Neustart"));
    // The new run is reckoned from the moved clock: 07:30:00 plus 5 s, one hour and 5 s is
    // 08:30:10, and 30 seconds more give 08:30:40.
    EXPECT_EQ(remote.state(), (RemoteRequests::State{true, "Neustart", "2026-12-18T08:30:40"}));
    remote.stop();
    remote.start(startRequest(false, 23, 0, 0, "Standby"));
    EXPECT_EQ(remote.state(), (RemoteRequests::State{true, "Standby", "2026-12-18T23:00:00"}));
}

TEST_F(Remote, AStopByTheWindowIsAChangeOfState) {
    startProgram();
    remote.start(startRequest(true, 0, 10, 0));
    click("cmd_stop");
    // The stop went past the remote side, so refresh() is what notices it: true for the first
    // call, false for the next, as the change has then been taken over.
    EXPECT_TRUE(remote.refresh());
    EXPECT_FALSE(remote.state().waiting);
    EXPECT_FALSE(remote.refresh());
}

}  // namespace
}  // namespace tarvix::test
