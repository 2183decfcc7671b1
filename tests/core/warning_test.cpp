// The desktop warning a minute before the action: shown once, on the tick with
// a minute or less to go, or at the start of a run of a minute or less, with
// its own time; withdrawn however the run ends. "Abbrechen" on it is "Stoppen".
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

// The fixture for the warning tests. Time is the fake platform's, so runFor moves a run along
// without waiting, and the platform's record of warning calls and performed actions is what the
// tests read back.
class Warning : public TarvixTest {
protected:
    void SetUp() override { startProgram(); }

    // The click does the whole start before it returns, so a run of a minute or less has already
    // shown its warning when this comes back. The action's mode is left as it stands; a test that
    // checks the warning's text selects one first.
    void startCountdown(const char* std, const char* min, const char* sek) {
        enterTimes(std, min, sek);
        click("cmd_start");
    }
    bool fired() const { return !fake.performed.empty(); }
    // The platform's warning calls in order, true for a showing and false for a withdrawal. {true,
    // false} is one warning shown and then taken back, and an empty list means the platform was
    // never asked for either. Comparing the whole list also catches a second showing or a needless
    // withdrawal.
    std::vector<bool> shownOrWithdrawn() const {
        std::vector<bool> out;
        for (const WarningCall& c : fake.warningCalls) out.push_back(c.shown);
        return out;
    }
    // What the user can see and use in the main window.
    std::vector<bool> enabledStates() {
        // One entry per control in the form's own order, so two snapshots can be compared as a
        // whole.
        std::vector<bool> out;
        for (std::size_t i = 0; i < mainForm().controlCount(); ++i) out.push_back(mainForm().control(i).enabled());
        return out;
    }
};

using Calls = std::vector<bool>;

// --- when it comes ---

struct LengthCase {
    const char* name;
    bool clockTime;  // the clock stands at 07:30:00
    const char *std, *min, *sek;
    // A minute before the end for longer runs: the clock time two hours ahead gives 7200 - 60 =
    // 7140.
    int warnsAfter;  // seconds from the start to the warning; 0: at the start
    // Names the mode and the time left at the showing, with wordings of its own for 0, 1 and 60
    // seconds.
    const char* text;
    const char* statusThen;
    // A countdown of n seconds acts after n + 1, a clock time n seconds ahead after n: 61 seconds
    // give 62 and 61.
    int firesAfter;  // seconds from the start to the action
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class WarningLengths : public Warning, public ::testing::WithParamInterface<LengthCase> {};

// Steps to one second short of each expected moment, checks that nothing has happened yet, then
// takes the last second. That pins both the warning and the action to their exact second.
TEST_P(WarningLengths, AMinuteAheadOrAtTheStartOfAShorterRunAndOnlyOnce) {
    const LengthCase& c = GetParam();
    // The expected texts name this mode, so it must be selected before the start.
    selectMode("Neustart");
    if (c.clockTime) {
        chooseClockTime();
        enterClockTime(c.std, c.min, c.sek);
    }
    // Taken before the click, because a short run warns within it and must then show a distance of
    // exactly 0 ms.
    const std::int64_t startMs = fake.nowMs();
    if (c.clockTime)
        click("cmd_start");
    else
        startCountdown(c.std, c.min, c.sek);

    // With warnsAfter at 1 the first step is 0 ms, so the check falls right after the start. With
    // 0 there is no moment before the warning to look at.
    if (c.warnsAfter > 0) {
        runFor((c.warnsAfter - 1) * 1000);
        EXPECT_TRUE(fake.warningCalls.empty()) << "a second early";
        runFor(1000);
    }
    ASSERT_EQ(fake.warningCalls.size(), 1u);
    EXPECT_EQ(fake.warningCalls[0].title, "Tarvix");
    EXPECT_EQ(fake.warningCalls[0].text, c.text);
    EXPECT_EQ(fake.warningCalls[0].atMs - startMs, c.warnsAfter * 1000);
    EXPECT_EQ(status(), c.statusThen);

    // The warning does not move the action: it keeps its own moment.
    runFor((c.firesAfter - 1) * 1000 - (fake.nowMs() - startMs));
    // The time already spent up to the warning was taken off the step above. For the countdown of
    // 61 seconds that is 61000 - 1000 = 60000 ms, which ends at second 61 of 62.
    EXPECT_FALSE(fired()) << "a second early";
    EXPECT_EQ(shownOrWithdrawn(), Calls{true}) << "shown once";
    runFor(1000);
    ASSERT_TRUE(fired());
    EXPECT_EQ(shownOrWithdrawn(), (Calls{true, false}));
    EXPECT_EQ(fake.warningAtActions, std::vector<bool>{false}) << "withdrawn before the action";
}

INSTANTIATE_TEST_SUITE_P(
    Runs,
    WarningLengths,
    ::testing::Values(
        LengthCase{"Countdown0s", false, "0", "00", "00", 0, "„Neustart“ jetzt.", "Aktion wird gestartet", 1},
        LengthCase{
            "Countdown1s", false, "0", "00", "01", 0, "„Neustart“ in einer Sekunde.", "Aktion wird gestartet", 2},
        LengthCase{"Countdown5s", false, "0", "00", "05", 0, "„Neustart“ in 5 Sekunden.", "Aktion wird gestartet", 6},
        LengthCase{
            "Countdown59s", false, "0", "00", "59", 0, "„Neustart“ in 59 Sekunden.", "Aktion wird gestartet", 60},
        LengthCase{
            "Countdown60s", false, "0", "01", "00", 0, "„Neustart“ in einer Minute.", "Aktion wird gestartet", 61},
        LengthCase{"Countdown61s", false, "0", "01", "01", 1, "„Neustart“ in einer Minute.", "Countdown: 00:01:00", 62},
        LengthCase{
            "Countdown2h", false, "2", "00", "00", 7140, "„Neustart“ in einer Minute.", "Countdown: 00:01:00", 7201},
        LengthCase{
            "ClockTime1sAhead", true, "07", "30", "01", 0, "„Neustart“ in einer Sekunde.", "Tarvix ist bereit", 1},
        LengthCase{"ClockTime5sAhead", true, "07", "30", "05", 0, "„Neustart“ in 5 Sekunden.", "Tarvix ist bereit", 5},
        LengthCase{
            "ClockTime59sAhead", true, "07", "30", "59", 0, "„Neustart“ in 59 Sekunden.", "Tarvix ist bereit", 59},
        LengthCase{
            "ClockTime60sAhead", true, "07", "31", "00", 0, "„Neustart“ in einer Minute.", "Tarvix ist bereit", 60},
        LengthCase{"ClockTime61sAhead",
                   true,
                   "07",
                   "31",
                   "01",
                   1,
                   "„Neustart“ in einer Minute.",
                   "Aktion am: 18.12.2026 07:31:01",
                   61},
        LengthCase{"ClockTime2hAhead",
                   true,
                   "09",
                   "30",
                   "00",
                   7140,
                   "„Neustart“ in einer Minute.",
                   "Aktion am: 18.12.2026 09:30:00",
                   7200},
        LengthCase{"ClockTimePassedIsTomorrow",
                   true,
                   "07",
                   "00",
                   "00",
                   (24 * 3600 - 1800) - 60,
                   "„Neustart“ in einer Minute.",
                   "Aktion am: 19.12.2026 07:00:00",
                   24 * 3600 - 1800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Warning, AbbrechenOnTheWarningOfAShortRunStopsIt) {
    startCountdown("0", "00", "05");
    ASSERT_TRUE(fake.warningStands());
    runFor(2000);
    app.warningCancelled();
    EXPECT_FALSE(running());
    EXPECT_EQ(status(), "Aktion gestoppt.");
    // Well past the sixth second, when the action would have come.
    runFor(60 * 1000);
    EXPECT_FALSE(fired());
    EXPECT_EQ(shownOrWithdrawn(), (Calls{true, false}));
}

TEST_F(Warning, AClockTimeBroughtNearByTheWallClockWarnsOnTheNextTick) {
    chooseClockTime();
    enterClockTime("09", "30", "00");
    click("cmd_start");
    runFor(1000);
    // After one second the clock stands at 07:30:01. Moved on by 7170 seconds it reads 09:29:31,
    // 29 seconds before the target. The move itself brings no tick, so the warning has to wait for
    // the next one.
    fake.moveWallClock((2 * 3600 - 30) * 1000);
    EXPECT_TRUE(fake.warningCalls.empty());
    runFor(1000);
    EXPECT_EQ(shownOrWithdrawn(), Calls{true});
}

// --- how it goes ---

class WarningEnds;

// Holds a pointer to a member of WarningEnds, which in turn takes this struct as its parameter;
// the forward declaration above breaks that circle.
struct EndCase {
    const char* name;
    bool afterWarning;
    void (WarningEnds::*end)();
    // False also for the main window closed while the about window is open: the run and its
    // warning end there, though the program does not.
    bool programEnds;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

// The ways to end a run are public so that the case list, outside the class, can take their
// addresses.
class WarningEnds : public Warning, public ::testing::WithParamInterface<EndCase> {
public:
    void stop() { click("cmd_stop"); }
    void cancel() { app.warningCancelled(); }
    void closeMain() { app.closeRequested(WindowId::Main); }
    void closeMainWithAboutOpen() {
        click("Command1");
        app.closeRequested(WindowId::Main);
    }
};

TEST_P(WarningEnds, WithdrawnWhenTheRunEndsAndNeverShownAfter) {
    const EndCase& c = GetParam();
    startCountdown("0", "02", "00");
    if (c.afterWarning) {
        // Two minutes reach the last minute after 60 seconds, so 61 is just past the warning and
        // the 30 below is well before it.
        runFor(61 * 1000);
        ASSERT_EQ(shownOrWithdrawn(), Calls{true});
    } else {
        runFor(30 * 1000);
    }
    (this->*c.end)();
    // A run ended before its warning must leave no withdrawal either, hence the empty list.
    EXPECT_EQ(shownOrWithdrawn(), c.afterWarning ? (Calls{true, false}) : Calls{});
    EXPECT_EQ(app.ended(), c.programEnds);
    // Longer than what was left of the run in either case, so a run still going would warn or act
    // here.
    runFor(3 * 60 * 1000);
    EXPECT_EQ(shownOrWithdrawn(), c.afterWarning ? (Calls{true, false}) : Calls{});
    EXPECT_FALSE(fired());
}

INSTANTIATE_TEST_SUITE_P(
    Ends,
    WarningEnds,
    ::testing::Values(EndCase{"StoppedBefore", false, &WarningEnds::stop, false},
                      EndCase{"StoppedAfter", true, &WarningEnds::stop, false},
                      EndCase{"CancelledOnTheWarning", true, &WarningEnds::cancel, false},
                      EndCase{"MainClosedBefore", false, &WarningEnds::closeMain, true},
                      EndCase{"MainClosedWhileItStands", true, &WarningEnds::closeMain, true},
                      EndCase{"MainClosedWithTheAboutWindowOpen", true, &WarningEnds::closeMainWithAboutOpen, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses an App of its own in an inner scope, so that its destructor runs while the warning stands.
// The platform is declared outside because it must outlive the program and is read afterwards.
TEST_F(Warning, WithdrawnWhenTheProgramGoesWhileItStands) {
    FakePlatform platform;
    {
        App program(platform);
        program.startUp();
        program.timer(WindowId::Start, row(WindowId::Start, "Timer1"));
        program.edited(WindowId::Main, row(WindowId::Main, "txtSek"), "5");
        program.edited(WindowId::Main, row(WindowId::Main, "txtMin"), "1");
        program.click(WindowId::Main, row(WindowId::Main, "cmd_start"));
        // Advancing delivers no tick, so the one below is sent by hand. It finds 65 - 5 = 60
        // seconds left, which is enough for the warning.
        platform.advance(5000);
        program.timer(WindowId::Main, row(WindowId::Main, "Timer1"));
        ASSERT_TRUE(platform.warningStands());
    }
    EXPECT_FALSE(platform.warningStands());
    // The showing and the withdrawal made as the program went.
    EXPECT_EQ(platform.warningCalls.size(), 2u);
}

TEST_F(Warning, AbbrechenStopsTheRunExactlyAsStoppen) {
    // 90 seconds less 30 leaves the minute at which the warning comes. Used twice, so that both
    // ways of stopping start from the same state.
    auto runToWarning = [this] {
        startCountdown("0", "01", "30");
        runFor(30 * 1000);
        ASSERT_TRUE(fake.warningStands());
        runFor(250);  // the blink's other colour
    };
    runToWarning();
    click("cmd_stop");
    const std::vector<bool> afterStoppen = enabledStates();
    const Color colourAfterStoppen = statusColor();
    const std::string statusAfterStoppen = status();

    // The second run adds to the same record of calls, so this test asks whether a warning stands
    // now instead of comparing the list.
    runToWarning();
    app.warningCancelled();
    EXPECT_FALSE(running());
    EXPECT_FALSE(fake.warningStands());
    EXPECT_EQ(status(), "Aktion gestoppt.");
    EXPECT_EQ(status(), statusAfterStoppen);
    EXPECT_EQ(statusColor(), colourAfterStoppen);
    EXPECT_EQ(enabledStates(), afterStoppen);
    EXPECT_EQ(text("txtSek"), "30") << "the fields as entered";
}

TEST_F(Warning, AnAnswerToAWithdrawnWarningChangesNothing) {
    startCountdown("0", "01", "30");
    runFor(30 * 1000);
    click("cmd_stop");
    click("cmd_start");  // a new run, not yet warned of
    const unsigned front = app.frontRequests(WindowId::Main);
    // A run is on, but its warning has not come. Answers must therefore depend on a standing
    // warning, not on a run; otherwise a late answer to the old warning would stop the new run.
    app.warningCancelled();
    app.warningChosen();
    EXPECT_TRUE(running());
    EXPECT_EQ(app.frontRequests(WindowId::Main), front);

    runFor(30 * 1000);
    EXPECT_EQ(shownOrWithdrawn(), (Calls{true, false, true})) << "the new run warns of its own";
}

TEST_F(Warning, ClickedItBringsTheMainWindowToTheFrontAndStays) {
    startCountdown("0", "01", "30");
    runFor(30 * 1000);
    // The requests are counted up, so only the difference from here tells what the click did.
    const unsigned front = app.frontRequests(WindowId::Main);
    app.warningChosen();
    EXPECT_EQ(app.frontRequests(WindowId::Main), front + 1);
    EXPECT_TRUE(running());
    EXPECT_TRUE(fake.warningStands());
}

TEST_F(Warning, AStartRefusedForLackOfAModeWarnsOfNothing) {
    // No entry selected, which makes the start below refuse to run.
    mainForm().cmbmodus.setListIndex(-1);
    enterTimes("0", "05", "00");
    click("cmd_start");
    // Twice the time entered, so both the warning's and the action's moments would have passed.
    runFor(10 * 60 * 1000);
    EXPECT_TRUE(fake.warningCalls.empty());
}

}  // namespace
}  // namespace tarvix::test
