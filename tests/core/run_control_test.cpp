// Starting, ticking, stopping and firing a run, in both scheduling modes, with
// the status line and its blink.
#include <cstdio>
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

const std::string kPassedNotice = "Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!";

// Takes seconds of 0 or more. Example: 3723 gives 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3,
// so "Countdown: 01:02:03".
std::string countdown(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Countdown: %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

class RunControl : public TarvixTest {
protected:
    // Tests of this class begin with the main window open at 07:30:00. Those that need another
    // clock at the start derive from TarvixTest instead and set it before they start the program.
    void SetUp() override { startProgram(); }
    // True as soon as an action has been handed to the system, even if the system refused it.
    bool fired() const { return !fake.performed.empty(); }
};

// --- countdown on time ---

struct CountdownCase {
    const char* name;
    const char *std, *min, *sek;
    // What the three texts add up to, with an empty text as zero.
    int seconds;
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

class Countdown : public RunControl, public ::testing::WithParamInterface<CountdownCase> {};

// Tick k comes k seconds after the click and shows the length minus k, so zero is shown for one
// whole second and the action follows at length + 1 seconds. A countdown of 3 fires at the fourth
// tick.
TEST_P(Countdown, CountsDownEverySecondAndFiresOnTheTickAfterZero) {
    const CountdownCase& c = GetParam();
    enterTimes(c.std, c.min, c.sek);
    click("cmd_start");
    EXPECT_EQ(mainForm().restSek, c.seconds);
    EXPECT_EQ(status(), "Aktion wird gestartet");
    EXPECT_TRUE(mainForm().Timer1.enabled());
    EXPECT_EQ(mainForm().Timer1.interval(), 1000);

    // One millisecond short of the first tick: the start text must stand until then, and the next
    // runFor(1) brings the tick.
    runFor(999);
    EXPECT_EQ(status(), "Aktion wird gestartet");
    runFor(1);
    for (int tick = 1; tick <= c.seconds; ++tick) {
        // The first tick has already come with the runFor(1) above.
        if (tick > 1) runFor(1000);
        // ASSERT and not EXPECT: the longest case has 86399 ticks, and a wrong one would mostly be
        // followed by thousands more.
        ASSERT_EQ(status(), countdown(c.seconds - tick)) << "tick " << tick;
        ASSERT_EQ(mainForm().restSek, c.seconds - tick);
        ASSERT_FALSE(fired()) << "tick " << tick;
    }
    // With a length of zero the loop does not run and the very first tick has fired already;
    // waiting again would add nothing.
    if (c.seconds > 0) runFor(1000);
    // No mode was chosen, so the action is the one the list starts with.
    EXPECT_EQ(fake.performed, std::vector<PowerKind>{PowerKind::PowerOff});
    EXPECT_TRUE(app.ended());
}

// The lengths reach from nothing to 23:59:59, the most that the fields hold: 23 * 3600 + 59 * 60 +
// 59 = 86399.
INSTANTIATE_TEST_SUITE_P(Lengths,
                         Countdown,
                         ::testing::Values(CountdownCase{"Zero", "0", "00", "00", 0},
                                           CountdownCase{"ThreeSeconds", "0", "00", "03", 3},
                                           CountdownCase{"TenMinutes", "0", "10", "00", 600},
                                           CountdownCase{"OneHourTwoMinutesThreeSeconds", "1", "02", "03", 3723},
                                           CountdownCase{"EmptyMinuteField", "0", "", "30", 30},
                                           CountdownCase{"AllFieldsEmpty", "", "", "", 0},
                                           CountdownCase{"LongestCountdown", "23", "59", "59", 86399}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunControl, TheStartCountsWhatTheFieldsShow) {
    struct Case {
        const char *std, *min, *sek;
        const char* shown;  // the three texts, after pasting
        // The run has to count the shown text. "1", "1.5" and "2.5" become 1|01|02, so 3600 + 60 +
        // 2 = 3662 seconds and no half minute on top.
        int restSek;
    };
    // A pasted fraction gives way to the spinner's text: the run never counts
    // half an hour that the hour field does not show.
    const std::vector<Case> cases = {
        {"", "", "7", "||07", 7},
        {".5", "00", "00", "0|00|00", 0},
        {"0", ".5", "00", "0|00|00", 0},
        {"0", "00", ".5", "0|00|00", 0},
        {"1", "1.5", "2.5", "1|01|02", 3600 + 60 + 2},
        {"23", "59", "59", "23|59|59", 86399},
    };
    for (const Case& c : cases) {
        // Names the row by what was pasted, since the rows share one program and one test.
        SCOPED_TRACE(std::string(c.std) + "|" + c.min + "|" + c.sek);
        enterTimes(c.std, c.min, c.sek);
        EXPECT_EQ(text("txtStd") + "|" + text("txtMin") + "|" + text("txtSek"), c.shown);
        click("cmd_start");
        EXPECT_EQ(mainForm().restSek, c.restSek);
        // Every row needs the stop: while a run goes on the fields are locked and the next row's
        // texts would not get in.
        click("cmd_stop");
    }
}

// --- countdown with ticks that are early, late or missing ---

constexpr const char* kFire = "fires";

struct TickCase {
    const char* name;
    int seconds;
    // The times count from the start and not from the tick before, so they have to rise within a
    // row.
    std::vector<std::pair<std::int64_t, const char*>> ticks;  // ms after the start, status
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.name;
}

class Ticks : public RunControl, public ::testing::WithParamInterface<TickCase> {};

// The status is the true remaining time rounded to whole seconds, with an exact half going down;
// below zero the run fires. Of 5 seconds, 3.6 are left at 1400 ms and show as 4, and 3.4 at 1600
// ms show as 3. At 5400 ms the rest is -0.4 and still shows as 0, at 5600 ms it is -0.6 and fires.
TEST_P(Ticks, ShowTheTrueRemainingTimeAndFireHalfASecondAfterTheEnd) {
    const TickCase& c = GetParam();
    // Only the seconds field is filled, so a row's length cannot go beyond 59.
    paste("txtSek", std::to_string(c.seconds));
    click("cmd_start");
    std::int64_t last = 0;
    for (const auto& [at, expected] : c.ticks) {
        SCOPED_TRACE(at);
        ASSERT_FALSE(fired());
        // tickAfter takes the distance from the previous tick: for 1400 and then 1600 that is 200
        // ms.
        tickAfter("Timer1", at - last);
        last = at;
        // Compares addresses, not letters. A row that is to fire has to use kFire itself and not a
        // literal with the same text.
        if (expected == kFire) {
            EXPECT_TRUE(fired());
            EXPECT_TRUE(app.ended());
        } else {
            EXPECT_EQ(status(), std::string("Countdown: ") + expected);
            EXPECT_FALSE(fired());
        }
    }
}

// The rows for late ticks show that lateness does not add up: with a tick every 1300 ms, ten
// seconds still end between 10400 and 11700 ms, while some numbers are skipped. At 6500 ms exactly
// 3.5 are left and 3 is shown; at 3500 ms of a 3 second run the rest is -0.5, and it fires.
INSTANTIATE_TEST_SUITE_P(
    Timing,
    Ticks,
    ::testing::Values(
        TickCase{"WithinFourTenthsOfTheirMomentGiveTheNominalSequence",
                 5,
                 {{1400, "00:00:04"},
                  {1600, "00:00:03"},
                  {3400, "00:00:02"},
                  {3600, "00:00:01"},
                  {5400, "00:00:00"},
                  {5600, kFire}}},
        TickCase{"LateByThreeTenthsEach", 3, {{1300, "00:00:02"}, {2600, "00:00:00"}, {3900, kFire}}},
        TickCase{"LateByThreeTenthsEachOverTenSeconds",
                 10,
                 {{1300, "00:00:09"},
                  {2600, "00:00:07"},
                  {3900, "00:00:06"},
                  {5200, "00:00:05"},
                  {6500, "00:00:03"},
                  {7800, "00:00:02"},
                  {9100, "00:00:01"},
                  {10400, "00:00:00"},
                  {11700, kFire}}},
        TickCase{"JustUnderHalfASecondPastTheEndStillCounts",
                 3,
                 {{1000, "00:00:02"}, {2000, "00:00:01"}, {3000, "00:00:00"}, {3499, "00:00:00"}, {3500, kFire}}},
        TickCase{"TwoDropped", 5, {{1000, "00:00:04"}, {2000, "00:00:03"}, {5000, "00:00:00"}, {6000, kFire}}},
        TickCase{"AllDroppedUntilPastTheEnd", 5, {{1000, "00:00:04"}, {7000, kFire}}},
        TickCase{"FirstTickLate", 59, {{4700, "00:00:54"}, {5700, "00:00:53"}}},
        TickCase{"ZeroSecondsFireOnTheFirstTick", 0, {{1000, kFire}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunControl, ACountdownIgnoresChangesOfTheWallClock) {
    paste("txtMin", "30");
    click("cmd_start");
    runFor(10000);
    EXPECT_EQ(status(), "Countdown: 00:29:50");
    // A countdown that measured by the wall clock would find its 30 minutes long over at the next
    // tick.
    fake.moveWallClock(3600 * 1000);  // or the computer slept: the monotonic clock stood still
    runFor(1000);
    EXPECT_EQ(status(), "Countdown: 00:29:49");
    // Together with the first move the wall clock now stands an hour behind, before the moment the
    // run started; the remaining time must not grow from that either.
    fake.moveWallClock(-2 * 3600 * 1000);
    runFor(1000);
    EXPECT_EQ(status(), "Countdown: 00:29:48");
}

TEST_F(RunControl, StartingAgainAfterAStopCountsTheFullTimeOfTheFields) {
    paste("txtSek", "10");
    click("cmd_start");
    runFor(3000);
    EXPECT_EQ(status(), "Countdown: 00:00:07");
    click("cmd_stop");
    EXPECT_EQ(text("txtSek"), "10");
    // restSek keeps the value of the last tick after a stop, while the field still shows the full
    // time. The next start has to take the field, or it would go on from 7.
    EXPECT_EQ(mainForm().restSek, 7);
    // Time between the runs must not count towards the second one, which shows 10 - 1 = 9 on its
    // first tick.
    runFor(5000);
    click("cmd_start");
    EXPECT_EQ(status(), "Aktion wird gestartet");
    runFor(1000);
    EXPECT_EQ(status(), "Countdown: 00:00:09");
}

// --- blink ---

TEST_F(RunControl, StatusBlinksBetweenRedAndBrownEveryHalfSecond) {
    paste("txtMin", "5");
    click("cmd_start");
    EXPECT_EQ(statusColor(), kRed);
    for (int half = 1; half <= 8; ++half) {
        runFor(500);
        SCOPED_TRACE(half);
        // The run starts red, so odd halves are brown and even ones red.
        EXPECT_EQ(statusColor(), half % 2 ? kBrown : kRed);
        // Two timers take turns, each switching the other on. With both on, or neither, the blink
        // would lose its beat or stand still.
        EXPECT_NE(mainForm().tblink.enabled(), mainForm().tblink2.enabled());
    }
}

TEST_F(RunControl, StopLeavesTheStatusRedWhicheverColourWasShowing) {
    paste("txtMin", "5");
    click("cmd_start");
    // Stops in the brown half, the only one in which a stop that forgets the colour would show.
    runFor(500);
    ASSERT_EQ(statusColor(), kBrown);
    click("cmd_stop");
    EXPECT_EQ(statusColor(), kRed);
    EXPECT_FALSE(mainForm().tblink.enabled());
    EXPECT_FALSE(mainForm().tblink2.enabled());
    // Long enough for six more changes, had one of the blink timers been left on.
    runFor(3000);
    EXPECT_EQ(statusColor(), kRed);
    EXPECT_EQ(status(), "Aktion gestoppt.");
}

// --- the enabled states of a run and of a stop ---

struct StopCase {
    const char* name;
    bool countdown;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class Stop : public RunControl, public ::testing::WithParamInterface<StopCase> {};

// Every control in the table is locked during a run. The stop must not simply unlock them all: it
// gives back the controls of the chosen mode and leaves those of the other locked.
TEST_P(Stop, LocksEveryInputWhileRunningAndUnlocksExactlyTheModesSet) {
    const bool countdown = GetParam().countdown;
    paste("txtMin", "5");
    if (!countdown) chooseClockTime();  // the preset 08:00:00 lies ahead
    click("cmd_start");
    // A box here would mean that the clock time had already passed, and the test would be running
    // another path.
    ASSERT_TRUE(fake.messageBoxes.empty());

    struct Row {
        std::string_view name;
        // -1 for a control that stands alone and is not part of an indexed group.
        int index;
        // Whether the control is enabled after a stop in countdown mode and after one in clock
        // time mode.
        bool countdownStop, clockStop;
    };
    const std::vector<Row> rows = {
        {"opt", 0, true, true},        {"opt", 1, true, true},       {"lbl3", 0, true, false},
        {"lbl3", 1, true, false},      {"lbl3", 2, true, false},     {"lbl7", -1, false, true},
        {"cmd_start", -1, true, true}, {"txtStd", -1, true, false},  {"txtMin", -1, true, false},
        {"txtSek", -1, true, false},   {"vsStd", -1, true, false},   {"vsMin", -1, true, false},
        {"vsSek", -1, true, false},    {"txtStd2", -1, false, true}, {"txtMin2", -1, false, true},
        {"txtSek2", -1, false, true},  {"vsStd2", -1, false, true},  {"vsMin2", -1, false, true},
        {"vsSek2", -1, false, true},   {"cmbmodus", -1, true, true},
    };
    for (const Row& r : rows) EXPECT_FALSE(enabled(r.name, r.index)) << "running: " << r.name << r.index;
    EXPECT_TRUE(enabled("cmd_stop"));
    EXPECT_TRUE(enabled("Command1"));
    EXPECT_TRUE(mainForm().Timer1.enabled());
    EXPECT_TRUE(mainForm().tblink.enabled());

    // Covers one tick and three colour changes, which leaves the status brown; the red expected
    // below can only come from the stop.
    runFor(1500);
    click("cmd_stop");
    for (const Row& r : rows)
        EXPECT_EQ(enabled(r.name, r.index), countdown ? r.countdownStop : r.clockStop)
            << "stopped: " << r.name << r.index;
    EXPECT_FALSE(enabled("cmd_stop"));
    EXPECT_TRUE(enabled("Command1"));
    EXPECT_FALSE(mainForm().Timer1.enabled());
    EXPECT_FALSE(mainForm().tblink.enabled());
    EXPECT_FALSE(mainForm().tblink2.enabled());
    EXPECT_EQ(status(), "Aktion gestoppt.");
    EXPECT_EQ(statusColor(), kRed);
    EXPECT_EQ(mainForm().opt(0).selected(), countdown);

    // Gives a timer that was left running the time to show itself.
    runFor(10000);
    EXPECT_FALSE(fired());
    EXPECT_FALSE(app.ended());
}

INSTANTIATE_TEST_SUITE_P(Modes,
                         Stop,
                         ::testing::Values(StopCase{"InCountdownMode", true}, StopCase{"InClockTimeMode", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunControl, TheUserCannotChangeTheFieldsDuringARun) {
    paste("txtSek", "30");
    click("cmd_start");
    // These three go to locked controls and have to vanish without a trace; the next tick then
    // shows 30 - 1 = 29.
    paste("txtSek", "10");
    arrow("vsSek", -1);
    click("opt", 1);
    EXPECT_EQ(text("txtSek"), "30");
    EXPECT_TRUE(mainForm().opt(0).selected());
    runFor(1000);
    EXPECT_EQ(status(), "Countdown: 00:00:29");
}

TEST_F(RunControl, EnterAndEscapePressNothingInTheMainWindow) {
    paste("txtSek", "30");
    // The window has no button for Enter or Escape as such. It is tried at rest and again during a
    // run, because a stray Escape must not stop a run and Enter must not start one.
    app.defaultKey(WindowId::Main);
    app.cancelKey(WindowId::Main);
    EXPECT_FALSE(running());
    click("cmd_start");
    app.defaultKey(WindowId::Main);
    app.cancelKey(WindowId::Main);
    EXPECT_TRUE(running());
    EXPECT_TRUE(enabled("cmd_stop"));
    EXPECT_TRUE(fake.messageBoxes.empty());
}

TEST_F(RunControl, EnterOnAFocusedButtonPressesItAndNothingElseDoes) {
    const WindowSpec& w = mainWindow();
    // The second argument is the row of the focused control. A text field there does not pass
    // Enter on to a button.
    app.defaultKey(WindowId::Main, w.rowOf("txtMin"));
    EXPECT_FALSE(running());
    app.defaultKey(WindowId::Main, w.rowOf("cmd_start"));
    EXPECT_TRUE(running());
    // A disabled button under the focus stays unpressed.
    app.defaultKey(WindowId::Main, w.rowOf("cmd_start"));
    app.defaultKey(WindowId::Main, w.rowOf("cmd_stop"));
    EXPECT_FALSE(running());
}

// --- no mode selected ---

TEST_F(RunControl, StartWithoutAModeAsksForOneWhileTheBlinkGoesOnThenStops) {
    // Index -1 takes the choice away, which leaves the list's text empty.
    mainForm().cmbmodus.setListIndex(-1);
    ASSERT_EQ(text("cmbmodus"), "");
    std::vector<Color> colours;
    bool scheduleRan = false;
    // Runs while the box is open. The blink goes on for 1500 ms, three changes from red, and so
    // gives brown, red, brown.
    whileMessageBoxOpen([&](const std::string&) {
        for (int i = 0; i < 3; ++i) {
            runFor(500);
            colours.push_back(statusColor());
        }
        // Has to be read in here: once the box closes the run is stopped and Timer1 is off in any
        // case.
        scheduleRan = mainForm().Timer1.enabled();
    });
    click("cmd_start");

    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
    EXPECT_EQ(fake.messageBoxes[0].owner, WindowId::Main);
    EXPECT_EQ(fake.messageBoxes[0].text, "Bitte wählen Sie einen Modus aus!");
    EXPECT_EQ(colours, (std::vector<Color>{kBrown, kRed, kBrown}));
    EXPECT_FALSE(scheduleRan);

    EXPECT_EQ(status(), "Aktion gestoppt.");
    EXPECT_EQ(statusColor(), kRed);
    EXPECT_TRUE(enabled("cmd_start"));
    EXPECT_FALSE(enabled("cmd_stop"));
    EXPECT_TRUE(enabled("txtStd"));
    // The program is in countdown mode, so the reset unlocks txtStd but not the clock field.
    EXPECT_FALSE(enabled("txtStd2"));
    EXPECT_TRUE(enabled("cmbmodus"));
    EXPECT_FALSE(mainForm().Timer1.enabled());
    EXPECT_FALSE(mainForm().tblink.enabled());
    EXPECT_FALSE(mainForm().tblink2.enabled());
    // A timer left on could ask for the mode again; the single box shows that none was.
    runFor(5000);
    EXPECT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_FALSE(fired());
}

// --- clock time ---

class ClockTime : public RunControl {
protected:
    // The mode comes first, since the clock fields are locked in countdown mode. A notice about a
    // passed time comes up within the click, so a test that wants to act in it has to set its hook
    // before.
    void startAt(const char* std, const char* min, const char* sek) {
        chooseClockTime();
        enterClockTime(std, min, sek);
        click("cmd_start");
    }
};

TEST_F(ClockTime, ShowsTheTargetOnEveryTickAndFiresWhenTheClockReachesIt) {
    startAt("07", "30", "03");
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_EQ(mainForm().zielZeit, (LocalDateTime{2026, 12, 18, 7, 30, 3}));
    // Unlike a countdown, a clock time leaves the old status alone when it starts.
    EXPECT_EQ(status(), "Tarvix ist bereit");
    runFor(1000);
    EXPECT_EQ(status(), "Aktion am: 18.12.2026 07:30:03");
    // The clock now reads 07:30:02, one second short of the target.
    runFor(1000);
    EXPECT_FALSE(fired());
    // The firing tick writes the status too; a failing start lets us see it.
    fake.performAnswer = Performed::Refused;
    std::string statusWhenFired;
    whileMessageBoxOpen([&](const std::string&) { statusWhenFired = status(); });
    // The tick at 07:30:03 fires at once: reaching the target is enough, without the extra tick
    // that a countdown spends on zero.
    runFor(1000);
    EXPECT_TRUE(fired());
    EXPECT_EQ(statusWhenFired, "Aktion am: 18.12.2026 07:30:03");
    EXPECT_TRUE(app.ended());
}

TEST_F(ClockTime, OneSecondAheadFiresOnTheFirstTickWithoutANotice) {
    startAt("07", "30", "01");
    EXPECT_TRUE(fake.messageBoxes.empty());
    // The smallest lead there is. With 07:30:00 the time would count as passed and move to
    // tomorrow.
    runFor(1000);
    EXPECT_TRUE(fired());
}

TEST_F(ClockTime, OneSecondAheadCountsWholeSecondsOfTheWallClock) {
    // The clock starts at 07:30:00.600, so the target is only 400 ms away.
    fake.setLocalTime({2026, 12, 18, 7, 30, 0}, 600);
    startAt("07", "30", "01");
    EXPECT_TRUE(fake.messageBoxes.empty());
    runFor(399);
    // Sent by hand, as the timer's own tick is due later. The fraction does not count:
    // 07:30:00.999 is still second 0, and the target is second 1. The second that follows brings
    // the clock to 07:30:01.999, and the run fires on the way.
    app.timer(WindowId::Main, row(WindowId::Main, "Timer1"));  // a tick at 07:30:00.999
    EXPECT_FALSE(fired());
    runFor(1000);
    EXPECT_TRUE(fired());
}

struct PassedCase {
    const char* name;
    LocalDateTime now;
    const char *std, *min, *sek;
    LocalDateTime target;
    // What each tick has to show, from inside the notice on.
    const char* status;
};

void PrintTo(const PassedCase& c, std::ostream* os) {
    *os << c.name;
}

// Not derived from RunControl, whose SetUp would start the program before the case has set its
// clock.
class PassedClockTime : public TarvixTest, public ::testing::WithParamInterface<PassedCase> {};

TEST_P(PassedClockTime, MovesToTomorrowWithANoticeWhileTheRunGoesOn) {
    const PassedCase& c = GetParam();
    fake.setLocalTime(c.now);
    startProgram();
    chooseClockTime();
    enterClockTime(c.std, c.min, c.sek);
    std::vector<std::string> statusesInBox;
    bool timerRunningInBox = false;
    whileMessageBoxOpen([&](const std::string&) {
        // The run must already be going while the notice waits for its OK; the three ticks that
        // follow arrive with the box still open.
        timerRunningInBox = mainForm().Timer1.enabled();
        for (int i = 0; i < 3; ++i) {
            runFor(1000);
            statusesInBox.push_back(status());
        }
    });
    click("cmd_start");

    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
    EXPECT_EQ(fake.messageBoxes[0].text, kPassedNotice);
    EXPECT_EQ(mainForm().zielZeit, c.target);
    EXPECT_TRUE(timerRunningInBox);
    EXPECT_EQ(statusesInBox, std::vector<std::string>(3, c.status));
    EXPECT_TRUE(running());
    EXPECT_TRUE(fake.performed.empty());
    // Ticks after the box must not fire either: the target is on the next day, although the typed
    // time of day has passed.
    runFor(5000);
    EXPECT_TRUE(fake.performed.empty());
}

// A time equal to now counts as passed. The later rows check that the day is added by the
// calendar: 31.12.2026 goes to 01.01.2027, and 28.02.2028 to the 29th. A target at exactly
// midnight is shown as the date without a time.
INSTANTIATE_TEST_SUITE_P(Targets,
                         PassedClockTime,
                         ::testing::Values(PassedCase{"EqualToNow",
                                                      {2026, 12, 18, 7, 30, 0},
                                                      "07",
                                                      "30",
                                                      "00",
                                                      {2026, 12, 19, 7, 30, 0},
                                                      "Aktion am: 19.12.2026 07:30:00"},
                                           PassedCase{"HalfAnHourAgo",
                                                      {2026, 12, 18, 7, 30, 0},
                                                      "07",
                                                      "00",
                                                      "00",
                                                      {2026, 12, 19, 7, 0, 0},
                                                      "Aktion am: 19.12.2026 07:00:00"},
                                           PassedCase{"OneSecondAgo",
                                                      {2026, 12, 18, 7, 30, 0},
                                                      "07",
                                                      "29",
                                                      "59",
                                                      {2026, 12, 19, 7, 29, 59},
                                                      "Aktion am: 19.12.2026 07:29:59"},
                                           PassedCase{"MidnightShowsTheDateAlone",
                                                      {2026, 12, 18, 7, 30, 0},
                                                      "00",
                                                      "00",
                                                      "00",
                                                      {2026, 12, 19, 0, 0, 0},
                                                      "Aktion am: 19.12.2026"},
                                           PassedCase{"MidnightAtMidnight",
                                                      {2026, 12, 18, 0, 0, 0},
                                                      "00",
                                                      "00",
                                                      "00",
                                                      {2026, 12, 19, 0, 0, 0},
                                                      "Aktion am: 19.12.2026"},
                                           PassedCase{"TheLastEveningOfTheYear",
                                                      {2026, 12, 31, 23, 15, 0},
                                                      "23",
                                                      "00",
                                                      "00",
                                                      {2027, 1, 1, 23, 0, 0},
                                                      "Aktion am: 01.01.2027 23:00:00"},
                                           PassedCase{"TheLastDayOfFebruaryInALeapYear",
                                                      {2028, 2, 28, 12, 0, 0},
                                                      "11",
                                                      "",
                                                      "",
                                                      {2028, 2, 29, 11, 0, 0},
                                                      "Aktion am: 29.02.2028 11:00:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTime, StartingWithThePresetSchedulesTheNextFullHour) {
    chooseClockTime();
    click("cmd_start");
    EXPECT_TRUE(fake.messageBoxes.empty());
    // The clock fields are preset to the next full hour, which at 07:30 is 08:00, still ahead and
    // so without a notice.
    EXPECT_EQ(mainForm().zielZeit, (LocalDateTime{2026, 12, 18, 8, 0, 0}));
}

using ClockPreset = TarvixTest;

TEST_F(ClockPreset, AtElevenAtNightThePresetIsTomorrowsMidnightWithTheNotice) {
    // Has to come before startProgram, since the preset follows from the clock at that time. The
    // full hour after 23:15 is 00:00:00, and read as a time of today that has long passed: hence
    // the notice and the first of January.
    fake.setLocalTime({2026, 12, 31, 23, 15, 0});
    startProgram();
    chooseClockTime();
    click("cmd_start");
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text, kPassedNotice);
    EXPECT_EQ(mainForm().zielZeit, (LocalDateTime{2027, 1, 1, 0, 0, 0}));
    runFor(1000);
    EXPECT_EQ(status(), "Aktion am: 01.01.2027");
}

TEST_F(ClockTime, EmptyFieldsCountAsZero) {
    startAt("09", "", "");
    EXPECT_EQ(mainForm().zielZeit, (LocalDateTime{2026, 12, 18, 9, 0, 0}));
    // Unlocks the fields for the second time; otherwise startAt would type into a running window.
    click("cmd_stop");
    startAt("21", "45", "");
    EXPECT_EQ(mainForm().zielZeit, (LocalDateTime{2026, 12, 18, 21, 45, 0}));
}

TEST_F(ClockTime, SingleDigitFieldsMakeTheTime) {
    startAt("7", "5", "3");
    EXPECT_EQ(text("txtStd2"), "07");
    EXPECT_EQ(text("txtMin2"), "05");
    EXPECT_EQ(text("txtSek2"), "03");
    // The short entries are filled up to 07:05:03, which is before 07:30:00, so the target is on
    // the 19th.
    EXPECT_EQ(mainForm().zielZeit, (LocalDateTime{2026, 12, 19, 7, 5, 3}));
}

TEST_F(ClockTime, KeepsTheStatusOfBeforeUntilTheFirstTick) {
    paste("txtMin", "5");
    click("cmd_start");
    runFor(2000);
    click("cmd_stop");
    ASSERT_EQ(status(), "Aktion gestoppt.");
    startAt("09", "00", "00");
    // The text of the earlier stop stands although a new run is on; the first tick replaces it.
    EXPECT_EQ(status(), "Aktion gestoppt.");
    runFor(1000);
    EXPECT_EQ(status(), "Aktion am: 18.12.2026 09:00:00");
}

TEST_F(ClockTime, AWallClockThatJumpsOverTheTargetActsAMinuteAfterTheJump) {
    startAt("08", "00", "00");
    runFor(1000);
    EXPECT_FALSE(fired());
    // The clock leaps from 07:30:01 to 08:30:01. The next tick finds the target half an hour gone
    // and starts a countdown of one minute instead of acting at once, which leaves the user time
    // to stop it.
    fake.moveWallClock(3600 * 1000);
    runFor(1000);
    EXPECT_FALSE(fired());
    EXPECT_EQ(status(), "Countdown: 00:01:00");
    // One second of the minute is left after this; the sixtieth brings the action.
    runFor(59 * 1000);
    EXPECT_FALSE(fired());
    runFor(1000);
    EXPECT_TRUE(fired());
}

TEST_F(ClockTime, AWallClockSetBackDelaysTheTarget) {
    startAt("07", "30", "05");
    fake.moveWallClock(-3600 * 1000);
    // Ten ticks, well beyond the five seconds the run would have needed, but the clock reads only
    // 06:30:10. The target stays the same moment of the same day.
    runFor(10000);
    EXPECT_FALSE(fired());
    EXPECT_EQ(status(), "Aktion am: 18.12.2026 07:30:05");
}

TEST_F(ClockTime, LateTicksFireOnceTheTargetHasPassed) {
    startAt("07", "30", "02");
    // The only tick comes at 07:30:05.3, 3.3 seconds past the target. So small a delay fires
    // directly, without the minute of grace that follows a leap of the clock.
    tickAfter("Timer1", 5300);
    EXPECT_TRUE(fired());
}

}  // namespace
}  // namespace tarvix::test
