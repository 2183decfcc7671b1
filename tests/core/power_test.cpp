// The power action: which kind each mode asks the platform for, the question
// at the start whether it is possible here, what the user is told about the
// system's answer, and the program's end after it.
#include <string>
#include <vector>

#include "power.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

// The name becomes part of a test's name, where GoogleTest takes only letters, digits and
// underscores; the mode is the text as the list shows it. Hence "ComputerSperren" beside "Computer
// Sperren".
struct ModeKind {
    const char* name;
    const char* mode;
    PowerKind kind;
};

const ModeKind kModes[] = {
    {"Herunterfahren", "Herunterfahren", PowerKind::PowerOff},
    {"Neustart", "Neustart", PowerKind::Restart},
    {"Abmelden", "Abmelden", PowerKind::LogOff},
    {"Standby", "Standby", PowerKind::Standby},
    {"Ruhezustand", "Ruhezustand", PowerKind::Hibernate},
    {"ComputerSperren", "Computer Sperren", PowerKind::Lock},
};

struct Answer {
    const char* name;
    Performed result;
    const char* box;  // "%" stands for the mode; nullptr: no box
};

const Answer kAnswers[] = {
    {"Accepted", Performed::Accepted, nullptr},
    {"Refused", Performed::Refused, "Die Aktion „%“ konnte nicht gestartet werden."},
    {"NoAnswer", Performed::NoAnswer, "Das System hat auf die Aktion „%“ nicht geantwortet."},
};

// The text must contain a "%": without one, find gives npos and replace throws std::out_of_range.
// Only the first "%" is replaced.
std::string withMode(const char* text, const std::string& mode) {
    std::string s = text;
    return s.replace(s.find('%'), 1, mode);
}

class FiredMode : public TarvixTest, public ::testing::WithParamInterface<std::tuple<ModeKind, Answer>> {};

// 0 h 0 min 0 s: the run fires on the first tick.
TEST_P(FiredMode, AsksForItsKindTellsWhatTheSystemAnsweredAndEnds) {
    const auto& [m, a] = GetParam();
    // Set before the start, as the platform answers with it when the run fires.
    fake.performAnswer = a.result;
    bool scheduleStopped = false;
    // With an accepted action no box opens and this is not called, so scheduleStopped stays false;
    // that is why it is checked only in the branch with a box.
    whileMessageBoxOpen([&](const std::string&) {
        scheduleStopped = !mainForm().Timer1.enabled() && !mainForm().cmd_stop.enabled();
        runFor(3000);  // the blink may go on, the schedule may not
    });
    startProgram();
    click("Command1");  // the About window goes with the end too
    selectMode(m.mode);
    click("cmd_start");
    // The question comes with the click itself, before any time has passed; the action follows
    // only on the tick.
    EXPECT_EQ(fake.asked, std::vector<PowerKind>{m.kind});
    runFor(1000);

    // Exactly one entry, even after the 3000 spent under the open box: a schedule still ticking
    // there could have asked for the action a second time.
    EXPECT_EQ(fake.performed, std::vector<PowerKind>{m.kind});
    if (a.box) {
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
        EXPECT_EQ(fake.messageBoxes[0].owner, WindowId::Main);
        EXPECT_EQ(fake.messageBoxes[0].text, withMode(a.box, m.mode));
        EXPECT_TRUE(scheduleStopped);
    } else {
        EXPECT_TRUE(fake.messageBoxes.empty());
    }
    // The end is the same for all three answers: a refused or unanswered action closes both
    // windows just as an accepted one does.
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.ended());
}

// Six modes with three answers each make 18 tests, named like "ComputerSperren_Refused".
INSTANTIATE_TEST_SUITE_P(ModesAndAnswers,
                         FiredMode,
                         ::testing::Combine(::testing::ValuesIn(kModes), ::testing::ValuesIn(kAnswers)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Unknown counts as a yes: only a definite No keeps a run from starting.
struct Capability {
    const char* name;
    Possible answer;
    bool runs;
};

const Capability kCapabilities[] = {
    {"Yes", Possible::Yes, true},
    {"Unknown", Possible::Unknown, true},
    {"No", Possible::No, false},
};

// Unlike FiredMode, which varies the answer to the action itself, this varies the answer to the
// question asked before the countdown.
class StartedMode : public TarvixTest, public ::testing::WithParamInterface<std::tuple<ModeKind, Capability>> {};

// An action the system says it cannot do is not counted down for hours: the
// box, then the window at rest as after "Stoppen".
TEST_P(StartedMode, RunsUnlessThePlatformKnowsTheActionIsImpossible) {
    const auto& [m, c] = GetParam();
    fake.possible[m.kind] = c.answer;
    startProgram();
    selectMode(m.mode);
    enterTimes("0", "0", "2");
    click("cmd_start");

    EXPECT_EQ(fake.asked, std::vector<PowerKind>{m.kind});
    EXPECT_EQ(running(), c.runs);
    if (c.runs) {
        EXPECT_TRUE(fake.messageBoxes.empty());
        EXPECT_EQ(status(), "Aktion wird gestartet");
        // One call so far, made at the start and not at the first tick: no time has passed yet.
        EXPECT_EQ(fake.keepAwakeCalls, std::vector<bool>{true});
        // Longer than the 2 s entered, so the run fires within it.
        runFor(3000);
        EXPECT_EQ(fake.performed, std::vector<PowerKind>{m.kind});
        return;
    }
    // Asserted rather than expected, since element 0 is read next.
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
    EXPECT_EQ(fake.messageBoxes[0].text,
              std::string("Die Aktion „") + m.mode + "“ ist auf diesem Computer nicht möglich.");
    EXPECT_EQ(status(), "Aktion gestoppt.");
    EXPECT_EQ(statusColor(), kRed);
    for (const char* name : {"cmd_start", "cmbmodus", "txtStd", "txtMin", "txtSek", "vsStd", "vsMin", "vsSek"})
        EXPECT_TRUE(enabled(name)) << name;
    // The timers have to be off along with cmd_stop: a Timer1 left on would go on counting towards
    // an action known to be impossible.
    for (const char* name : {"cmd_stop", "txtStd2", "Timer1", "tblink", "tblink2"}) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("opt", 0));
    EXPECT_TRUE(enabled("opt", 1));
    // Both orders are allowed: the system was not asked to stay awake at all, or it was and the
    // request has been taken back. What may not remain is a last call with true.
    EXPECT_TRUE(fake.keepAwakeCalls.empty() || fake.keepAwakeCalls.back() == false);
    // Well past the 2 s entered, so a countdown still running would have fired by now. Main stays
    // open, as nothing was performed and the user may choose another mode.
    runFor(5000);
    EXPECT_TRUE(fake.performed.empty());
    EXPECT_TRUE(app.loaded(WindowId::Main));
}

INSTANTIATE_TEST_SUITE_P(ModesAndCapabilities,
                         StartedMode,
                         ::testing::Combine(::testing::ValuesIn(kModes), ::testing::ValuesIn(kCapabilities)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

using StartQuestion = TarvixTest;

// Without a mode there is no kind to ask about, so the box about the missing mode has to come
// before the question.
TEST_F(StartQuestion, IsNotAskedWithoutAMode) {
    startProgram();
    mainForm().cmbmodus.setListIndex(-1);
    click("cmd_start");
    EXPECT_TRUE(fake.asked.empty());
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text, "Bitte wählen Sie einen Modus aus!");
}

// An answer holds for one start only. The answers No, No, Yes make three questions and two boxes,
// and the third start runs; a remembered No would block the mode even after it became possible.
TEST_F(StartQuestion, IsAskedAgainAtEveryStart) {
    startProgram();
    fake.possible[PowerKind::Hibernate] = Possible::No;
    selectMode("Ruhezustand");
    click("cmd_start");
    click("cmd_start");
    fake.possible[PowerKind::Hibernate] = Possible::Yes;  // switched on meanwhile
    click("cmd_start");
    EXPECT_EQ(fake.asked, std::vector<PowerKind>(3, PowerKind::Hibernate));
    EXPECT_EQ(fake.messageBoxes.size(), 2u);
    EXPECT_TRUE(running());
}

// The answer may take a moment, in which a tick or a click may come: a run
// stopped or a window closed meanwhile stays so.
TEST_F(StartQuestion, AStopOrACloseWhileWaitingForTheAnswerIsKept) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "stopped");
        // Each round needs its own program, since closing Main ends it. The platform is declared
        // first and so destroyed last, after the program that was given it.
        FakePlatform platform;
        App program(platform);
        program.startUp();
        // The splash's tick is handed over directly, which brings up Main without letting the 800
        // pass.
        program.timer(WindowId::Start, startWindow().rowOf("Timer1"));
        ASSERT_TRUE(program.loaded(WindowId::Main));
        // Runs while the start waits for its answer, inside the handler of cmd_start. On return
        // that handler must look again at whether the run and the window still exist, and not
        // carry on with the start.
        platform.whileAsked = [&] {
            if (close)
                program.closeRequested(WindowId::Main);
            else
                program.click(WindowId::Main, mainWindow().rowOf("cmd_stop"));
        };
        program.click(WindowId::Main, mainWindow().rowOf("cmd_start"));
        // The stop or close may come before or after the request to stay awake; either way it must
        // not be left in force with no run behind it.
        EXPECT_TRUE(platform.keepAwakeCalls.empty() || platform.keepAwakeCalls.back() == false);
        if (close) {
            EXPECT_TRUE(program.ended());
            // Main is gone in this round, so the checks below, which go through program.main(),
            // apply only to the stopped run.
            continue;
        }
        const MainForm& m = *program.main();
        EXPECT_FALSE(m.Timer1.enabled());
        EXPECT_TRUE(m.cmd_start.enabled());
        EXPECT_EQ(m.Label5.text(), "Aktion gestoppt.");
    }
}

// Three lists have to agree: the table of actions, the entries of cmbmodus and the modes used in
// these tests. An entry in the window without its twin in the table would be a mode the user can
// pick but no action answers to.
TEST(PowerTable, ListsTheModesInTheOrderOfTheList) {
    const std::vector<std::string_view> modes(kPowerModes.begin(), kPowerModes.end());
    EXPECT_EQ(modes,
              (std::vector<std::string_view>{
                  "Herunterfahren", "Neustart", "Abmelden", "Standby", "Ruhezustand", "Computer Sperren"}));
    const auto& items = mainWindow().find("cmbmodus")->items;
    EXPECT_EQ(std::vector<std::string_view>(items.begin(), items.end()), modes);
    for (const ModeKind& m : kModes) {
        const PowerAction* a = findPowerAction(m.mode);
        // Asserted, because the pointer is followed on the next line.
        ASSERT_NE(a, nullptr) << m.mode;
        EXPECT_EQ(a->kind, m.kind) << m.mode;
    }
}

// There is no folding of case, no trimming and no joining of blanks: "Computer  Sperren" with two
// blanks finds nothing, nor does the empty text. A null pointer is the answer for no match, so
// callers have to check for it.
TEST(PowerTable, MatchesTheWholeNameExactly) {
    for (std::string_view text : {"neustart",
                                  "NEUSTART",
                                  " Neustart",
                                  "Neustart ",
                                  "Neu start",
                                  "Computer sperren",
                                  "ComputerSperren",
                                  "Computer  Sperren",
                                  "standby",
                                  "Standby\n",
                                  "Herunterfahren\t",
                                  "",
                                  "Ruhezustand."})
        EXPECT_EQ(findPowerAction(text), nullptr) << '"' << text << '"';
}

using PowerActionEnd = TarvixTest;

TEST_F(PowerActionEnd, ANameMatchingNoModePerformsNothingAndStillEndsTheProgram) {
    startProgram();
    // This click still has its usual handler and opens About; it must come before the handler is
    // replaced, so that the end has a second window to close.
    click("Command1");
    // The list cannot hold such a name; a handler hands one over directly.
    WindowCode::onClick(mainForm().Command1, [this] { app.powerAction("neustart"); });
    // Now runs the handler just put in place. The name finds no action, so neither an action nor a
    // box follows, but the closing of the windows does not depend on a match.
    click("Command1");
    EXPECT_TRUE(fake.performed.empty());
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.ended());
}

}  // namespace
}  // namespace tarvix::test
