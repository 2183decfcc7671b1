// Starting and stopping a run, the status line, the message boxes of the
// start, and the power action of every mode, on the fake clocks.
#include <gtest/gtest.h>

#include "main_window_fixture.hpp"

namespace tarvix::test {
namespace {

// Base for the cases that work on an open main window; the other suites below build their own
// Program because they set the platform up before the start or end the program.
class RunControl : public MainWindowOnScreen {
protected:
    // Reads the label anew on each call, so a check after a tick sees that tick's text.
    std::wstring status() const { return textOf(at("Label5")); }
};

// Name and index of the controls a start must lock; -1 stands for a control that is not part of an
// indexed group. The two buttons and Command1 are left out because the test expects other states
// of them.
const std::pair<const char*, int> kInputs[] = {{"opt", 0},
                                               {"opt", 1},
                                               {"lbl3", 0},
                                               {"lbl3", 1},
                                               {"lbl3", 2},
                                               {"lbl7", -1},
                                               {"txtStd", -1},
                                               {"txtMin", -1},
                                               {"txtSek", -1},
                                               {"vsStd", -1},
                                               {"vsMin", -1},
                                               {"vsSek", -1},
                                               {"txtStd2", -1},
                                               {"txtMin2", -1},
                                               {"txtSek2", -1},
                                               {"vsStd2", -1},
                                               {"vsMin2", -1},
                                               {"vsSek2", -1},
                                               {"cmbmodus", -1}};

// Follows one run of 3 s from start to stop. The clocks are fake, so the countdown moves by one
// second per tick the test sends: 3 becomes 00:00:02, then 00:00:01, and the stop comes with one
// second left.
TEST_F(RunControl, StartingLocksTheInputsCountsDownAndStoppingUnlocksTheCountdownSet) {
    typeOver(at("txtSek"), L"3");
    click(at("cmd_start"));

    // The start itself shows no remaining time; the first countdown text comes with the first
    // tick.
    EXPECT_EQ(status(), L"Aktion wird gestartet");
    for (const auto& [name, index] : kInputs) EXPECT_FALSE(IsWindowEnabled(at(name, index))) << name << index;
    EXPECT_FALSE(IsWindowEnabled(at("cmd_start")));
    EXPECT_TRUE(IsWindowEnabled(at("cmd_stop")));
    EXPECT_TRUE(IsWindowEnabled(at("Command1"))) << "the About window can be opened during a run";
    // Disabling a window does not move the focus away from it, so the start has to pass it on. A
    // lost focus fails here too, since IsWindowEnabled answers FALSE for a null handle.
    EXPECT_TRUE(IsWindowEnabled(GetFocus())) << "the focus did not stay on the disabled Starten";

    program.tick(WindowId::Main, "Timer1");
    EXPECT_EQ(status(), L"Countdown: 00:00:02");
    program.tick(WindowId::Main, "Timer1");
    EXPECT_EQ(status(), L"Countdown: 00:00:01");

    click(at("cmd_stop"));
    EXPECT_EQ(status(), L"Aktion gestoppt.");
    EXPECT_TRUE(IsWindowEnabled(at("cmd_start")));
    EXPECT_FALSE(IsWindowEnabled(at("cmd_stop")));
    // A stop does not simply undo the lock: the countdown fields and the mode come back, while the
    // clock-time fields stay disabled because the countdown is still the chosen kind of run.
    for (const char* name : {"txtStd", "txtMin", "txtSek", "vsStd", "vsMin", "vsSek", "cmbmodus"})
        EXPECT_TRUE(IsWindowEnabled(at(name))) << name;
    for (const char* name : {"txtStd2", "vsStd2", "lbl7"}) EXPECT_FALSE(IsWindowEnabled(at(name))) << name;
    // The typed 3 is shown with two digits, and the run counts down without writing to the field:
    // it still reads 03 when the status line was already at 00:00:01.
    EXPECT_EQ(textOf(at("txtSek")), L"03") << "the entry stays for the next start";

    // One second was left at the stop, so a run that was still alive would come to its end on this
    // tick. That is why the launches are checked as well as the text.
    program.tick(WindowId::Main, "Timer1");
    EXPECT_EQ(status(), L"Aktion gestoppt.") << "a tick after the stop does nothing";
    EXPECT_TRUE(program.platform.launches.empty());
}

TEST_F(RunControl, TheStatusLineBlinksBetweenRedAndBrownAndStaysRedAfterTheStop) {
    const COLORREF red = RGB(255, 0, 0), brown = RGB(128, 64, 0);
    click(at("cmd_start"));
    EXPECT_TRUE(capture(at("Label5")).contains(red));
    program.tick(WindowId::Main, "tblink");
    EXPECT_TRUE(capture(at("Label5")).contains(brown));
    // Brown alone would also be found if only part of the text had changed; the absence of red
    // shows that the whole line did.
    EXPECT_FALSE(capture(at("Label5")).contains(red));
    program.tick(WindowId::Main, "tblink2");
    EXPECT_TRUE(capture(at("Label5")).contains(red));
    // Turns the line brown again first, so that the red found after the stop comes from the stop
    // and not from the phase of the blink.
    program.tick(WindowId::Main, "tblink");
    click(at("cmd_stop"));
    EXPECT_TRUE(capture(at("Label5")).contains(red));
}

TEST_F(RunControl, WithoutAModeTheStartAsksForOneAndStopsAgain) {
    chooseListEntry(at("cmbmodus"), -1);
    // Makes sure the selection is really empty; with a mode still chosen the start would go ahead
    // and open no box.
    ASSERT_EQ(textOf(at("cmbmodus")), L"");
    // Has to exist before the click: a message box runs its own loop, and the click does not
    // return until the box is closed.
    MessageBoxes boxes;
    click(at("cmd_start"));

    const auto seen = boxes.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Tarvix");
    EXPECT_EQ(seen[0].text, L"Bitte wählen Sie einen Modus aus!");
    EXPECT_EQ(seen[0].owner, program.window(WindowId::Main));
    EXPECT_EQ(status(), L"Aktion gestoppt.");
    EXPECT_TRUE(IsWindowEnabled(at("cmd_start")));
    EXPECT_FALSE(IsWindowEnabled(at("cmd_stop")));
}

// A target equal to the present second counts as passed at the start: 08:30:00 entered at 08:30:00
// means tomorrow. Once a run is going, equality fires instead, as the next test shows.
TEST_F(RunControl, AClockTimeAlreadyPassedMovesToTomorrowWithANoticeAndRunsOn) {
    click(at("opt", 1));
    paste(at("txtStd2"), L"8");
    paste(at("txtMin2"), L"30");  // 08:30:00, the fake clock's present second
    MessageBoxes boxes;
    click(at("cmd_start"));

    const auto seen = boxes.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!");
    EXPECT_EQ(seen[0].caption, L"Tarvix");
    // The notice does not cancel the run, unlike the box about the missing mode: Stop is available
    // afterwards.
    EXPECT_TRUE(IsWindowEnabled(at("cmd_stop")));

    program.tick(WindowId::Main, "Timer1");
    const std::wstring shown = status();
    // rfind with position 0 can match only at the beginning, so this tests for the prefix.
    EXPECT_EQ(shown.rfind(L"Aktion am: ", 0), 0u) << utf8(shown);
    // The locale decides the form; the day is tomorrow's, the time the one set.
    EXPECT_NE(shown.find(L"19"), std::wstring::npos) << utf8(shown);
    EXPECT_NE(shown.find(L"2025"), std::wstring::npos) << utf8(shown);
    // The hour is left out of the search because a locale may write it as 8 or 08.
    EXPECT_NE(shown.find(L"30:00"), std::wstring::npos) << utf8(shown);
    EXPECT_TRUE(program.platform.launches.empty());
}

// The target is 08:30:02. The wall clock stands still until the test moves it: at 08:30:01 the
// tick only shows the target, at 08:30:02 it launches the action and ends the program.
TEST_F(RunControl, AClockTimeAheadFiresOnTheFirstTickThatReachesIt) {
    click(at("opt", 1));
    paste(at("txtStd2"), L"8");
    paste(at("txtMin2"), L"30");
    paste(at("txtSek2"), L"2");
    MessageBoxes boxes;
    click(at("cmd_start"));
    // Two seconds ahead is still today, so no notice may appear.
    EXPECT_TRUE(boxes.seen().empty());

    program.platform.now->second = 1;
    program.tick(WindowId::Main, "Timer1");
    EXPECT_TRUE(program.platform.launches.empty());
    EXPECT_EQ(status().rfind(L"Aktion am: ", 0), 0u);

    program.platform.now->second = 2;
    program.tick(WindowId::Main, "Timer1");
    EXPECT_TRUE(program.app().ended());
    ASSERT_EQ(program.platform.launches.size(), 1u);
    EXPECT_EQ(program.platform.launches[0].commandLine, "shutdown.exe -s -t 0");
}

TEST_F(RunControl, MidnightShowsTheDateAlone) {
    click(at("opt", 1));
    paste(at("txtStd2"), L"0");
    MessageBoxes boxes;
    click(at("cmd_start"));  // 00:00:00 has passed today: tomorrow at midnight
    program.tick(WindowId::Main, "Timer1");
    const std::wstring shown = status();
    EXPECT_EQ(shown.rfind(L"Aktion am: ", 0), 0u) << utf8(shown);
    // The prefix has a colon of its own at index 9; searching from 10 skips it, so a colon found
    // here would belong to a time.
    EXPECT_EQ(shown.find(L':', 10), std::wstring::npos) << "no time after the date: " << utf8(shown);
}

// One row per entry of the mode list. A launch is checked against commandLine and state, a
// suspension against hibernate; the fields of the other kind are not read.
struct Mode {
    const char* name;
    int entry;
    const char* commandLine;  // empty: a suspension
    WindowState state;
    std::int32_t hibernate;
};

class PowerModes : public ::testing::TestWithParam<Mode> {};

// No time is entered, so the countdown is over on the first tick. Each mode must leave its trace
// in one of the two records, launches or suspends, and a suspension must leave the other empty.
TEST_P(PowerModes, PerformTheirActionWhenTheCountdownEndsAndTheProgramCloses) {
    const Mode& m = GetParam();
    Program program;
    program.start();
    program.skipSplash();
    chooseListEntry(program.control(WindowId::Main, "cmbmodus"), m.entry);
    click(program.control(WindowId::Main, "cmd_start"));
    EXPECT_TRUE(program.platform.launches.empty() && program.platform.suspends.empty()) << "nothing before the end";

    program.tick(WindowId::Main, "Timer1");
    program.pump(20);

    EXPECT_TRUE(program.app().ended());
    EXPECT_EQ(program.window(WindowId::Main), nullptr);
    // Looks at the first character: an empty command line holds just its terminator, which is zero
    // and leads to the suspension branch.
    if (*m.commandLine) {
        ASSERT_EQ(program.platform.launches.size(), 1u);
        const Launch& l = program.platform.launches[0];
        EXPECT_EQ(l.commandLine, m.commandLine);
        EXPECT_EQ(l.state, m.state);
        EXPECT_TRUE(l.systemTool);
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        // Cuts the command line at the first space: "shutdown.exe -s -t 0" gives "shutdown.exe",
        // which is then expected directly under the directory Windows reports.
        const std::string tool = std::string(m.commandLine).substr(0, std::string(m.commandLine).find(' '));
        EXPECT_EQ(l.wouldStart, utf8(system) + "\\" + tool) << "from the system directory only";
    } else {
        ASSERT_EQ(program.platform.suspends.size(), 1u);
        const Suspend& s = program.platform.suspends[0];
        EXPECT_EQ(s.hibernate, m.hibernate);
        // The expected value is -1 and not 1, so a plain C TRUE would fail here.
        EXPECT_EQ(s.force, -1) << "True widened with its sign";
        EXPECT_EQ(s.disableWakeEvent, 0);
        EXPECT_TRUE(program.platform.launches.empty());
    }
}

// The second number is the position in the mode list, so a reordered list breaks these rows. The
// names become part of the test names, where GoogleTest accepts no spaces, and they must differ
// from each other.
INSTANTIATE_TEST_SUITE_P(
    All,
    PowerModes,
    ::testing::Values(Mode{"Herunterfahren", 0, "shutdown.exe -s -t 0", WindowState::MinimizedFocus, 0},
                      Mode{"Neustart", 1, "shutdown.exe -r -t 0", WindowState::MinimizedFocus, 0},
                      Mode{"Abmelden", 2, "shutdown.exe -l", WindowState::MinimizedFocus, 0},
                      Mode{"Standby", 3, "", WindowState::Hidden, 0},
                      Mode{"Ruhezustand", 4, "", WindowState::Hidden, 1},
                      Mode{"ComputerSperren", 5, "rundll32.exe user32.dll,LockWorkStation", WindowState::Hidden, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A suspension the system refuses (SetSuspendState answering 0) is told
// before the program ends: the user must not walk away believing it sleeps.
TEST(PowerModeRefused, IsToldThenTheProgramEnds) {
    // Entries 3 and 4 are the two modes that suspend instead of launching a command. Each needs a
    // fresh Program because the refused run ends it.
    for (const int entry : {3, 4}) {
        SCOPED_TRACE(entry);
        Program program;
        program.platform.suspendResult = 0;  // hibernation switched off
        program.start();
        program.skipSplash();
        chooseListEntry(program.control(WindowId::Main, "cmbmodus"), entry);
        click(program.control(WindowId::Main, "cmd_start"));
        MessageBoxes boxes;
        program.tick(WindowId::Main, "Timer1");
        program.pump(20);
        EXPECT_TRUE(program.app().ended());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text,
                  entry == 3 ? L"Die Aktion „Standby“ konnte nicht gestartet werden."
                             : L"Die Aktion „Ruhezustand“ konnte nicht gestartet werden.");
    }
}

// The run belongs to the main window: so does its box, also while the user
// reads the About window.
TEST(PowerModeRefused, WhileAboutIsActiveIsTheMainWindowsBox) {
    Program program;
    program.platform.suspendResult = 0;
    program.start();
    program.skipSplash();
    // Kept from before the run, because looking the window up gives nullptr once it is gone.
    HWND main = program.window(WindowId::Main);
    chooseListEntry(program.control(WindowId::Main, "cmbmodus"), 3);
    click(program.control(WindowId::Main, "cmd_start"));
    click(program.control(WindowId::Main, "Command1"));
    // The check of the owner means something only if About is the active window at this point;
    // otherwise a box given to whichever window is active would pass too.
    ASSERT_EQ(GetActiveWindow(), program.window(WindowId::About));
    MessageBoxes boxes;
    program.tick(WindowId::Main, "Timer1");
    program.pump(20);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].owner, main);
}

// Wine 8 (Debian 12) answers IsPwrSuspendAllowed with 0 and
// IsPwrHibernateAllowed with 1: the real question, asked at "Starten", keeps
// a standby that cannot happen from counting down.
TEST(PowerModeImpossible, IsToldAtTheStartAndTheWindowStaysAtRest) {
    // Depends on the system it runs on: standby must be refused and hibernation allowed, or the
    // expected box and the later start do not come about.
    Program program;
    program.platform.possible.reset();  // powrprof's own answer
    program.start();
    program.skipSplash();
    chooseListEntry(program.control(WindowId::Main, "cmbmodus"), 3);
    MessageBoxes boxes;
    click(program.control(WindowId::Main, "cmd_start"));
    program.pump(20);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, L"Die Aktion „Standby“ ist auf diesem Computer nicht möglich.");
    EXPECT_EQ(textOf(program.control(WindowId::Main, "Label5")), L"Aktion gestoppt.");
    EXPECT_TRUE(IsWindowEnabled(program.control(WindowId::Main, "cmd_start")));
    EXPECT_FALSE(IsWindowEnabled(program.control(WindowId::Main, "cmd_stop")));
    // With the timer off no tick can follow, so the refused run cannot come due later.
    EXPECT_FALSE(program.app().main()->Timer1.enabled());
    // One start asks once, and about the chosen mode alone. Compared before the second start,
    // which could add to the list.
    EXPECT_EQ(program.platform.asked, std::vector<PowerKind>{PowerKind::Standby});

    // Hibernation is allowed here: that run starts.
    chooseListEntry(program.control(WindowId::Main, "cmbmodus"), 4);
    // Uses the same Program on purpose: a refused start must leave the window ready for another
    // one.
    click(program.control(WindowId::Main, "cmd_start"));
    EXPECT_TRUE(program.app().main()->Timer1.enabled());
    // Still the one box from the standby, so hibernation started without a message. No tick is
    // sent, so nothing has been suspended either.
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(program.platform.suspends.empty());
}

}  // namespace
}  // namespace tarvix::test
