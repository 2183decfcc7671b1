// The power action a fired run hands its mode to, and the program's end after it.
#include <optional>
#include <string>
#include <vector>

#include "power.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

struct ModeCase {
    const char* name;
    const char* mode;
    std::optional<ProcessStart> start;
    std::optional<SuspendCall> suspend;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.mode;
}

const ModeCase kModes[] = {
    {"Herunterfahren",
     "Herunterfahren",
     ProcessStart{"shutdown.exe -s -t 0", WindowState::MinimizedFocus},
     std::nullopt},
    {"Neustart", "Neustart", ProcessStart{"shutdown.exe -r -t 0", WindowState::MinimizedFocus}, std::nullopt},
    {"Abmelden", "Abmelden", ProcessStart{"shutdown.exe -l", WindowState::MinimizedFocus}, std::nullopt},
    {"Standby", "Standby", std::nullopt, SuspendCall{0, -1, 0}},
    {"Ruhezustand", "Ruhezustand", std::nullopt, SuspendCall{1, -1, 0}},
    {"ComputerSperren",
     "Computer Sperren",
     ProcessStart{"rundll32.exe user32.dll,LockWorkStation", WindowState::Hidden},
     std::nullopt},
};

class FiredMode : public TarvixTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    void fireWith(std::string_view mode) {
        startProgram();
        selectMode(mode);
        click("cmd_start");  // 0 h 0 min 0 s: fires on the first tick
        runFor(1000);
    }
};

TEST_P(FiredMode, PerformsItsRowAndEndsTheProgram) {
    const ModeCase& c = GetParam();
    fireWith(c.mode);
    if (c.start)
        EXPECT_EQ(fake.systemToolStarts, std::vector<ProcessStart>{*c.start});
    else
        EXPECT_TRUE(fake.systemToolStarts.empty());
    if (c.suspend)
        EXPECT_EQ(fake.suspendCalls, std::vector<SuspendCall>{*c.suspend});
    else
        EXPECT_TRUE(fake.suspendCalls.empty());
    EXPECT_TRUE(fake.processStarts.empty());
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.ended());
}

TEST_P(FiredMode, ThatTheSystemRefusesStillEndsTheProgram) {
    fake.systemToolsStart = false;
    fake.suspendResult = 0;
    const ModeCase& c = GetParam();
    bool scheduleStopped = false;
    whileMessageBoxOpen([&](const std::string&) {
        scheduleStopped = !mainForm().Timer1.enabled() && !mainForm().cmd_stop.enabled();
        runFor(3000);  // the blink may go on, the schedule may not
    });
    fireWith(c.mode);
    EXPECT_EQ(fake.systemToolStarts.size() + fake.suspendCalls.size(), 1u);
    if (c.start) {
        // A tool that cannot be started is reported; a refused suspension is not.
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
        EXPECT_EQ(fake.messageBoxes[0].text, std::string("Die Aktion „") + c.mode + "“ konnte nicht gestartet werden.");
        EXPECT_TRUE(scheduleStopped);
    } else {
        EXPECT_TRUE(fake.messageBoxes.empty());
    }
    EXPECT_TRUE(app.ended());
}

INSTANTIATE_TEST_SUITE_P(Modes, FiredMode, ::testing::ValuesIn(kModes), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(PowerDispatch, MatchesTheWholeNameExactly) {
    const std::vector<std::string_view> mismatches = {
        "neustart",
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
        "Ruhezustand.",
    };
    for (std::string_view text : mismatches) {
        FakePlatform fake;
        EXPECT_EQ(findPowerAction(text), nullptr) << '"' << text << '"';
        EXPECT_EQ(performPowerAction(fake, text), PowerOutcome::NoSuchMode) << '"' << text << '"';
        EXPECT_TRUE(fake.systemToolStarts.empty());
        EXPECT_TRUE(fake.suspendCalls.empty());
    }
    for (std::string_view mode : kPowerModes) {
        const PowerAction* a = findPowerAction(mode);
        ASSERT_NE(a, nullptr) << mode;
        EXPECT_EQ(a->mode, mode);
    }
}

TEST(PowerDispatch, HoldsOneRowPerListEntryInTheListsOrder) {
    const auto& items = mainWindow().find("cmbmodus")->items;
    ASSERT_EQ(powerActions().size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(powerActions()[i].mode, items[i]);
}

using PowerActionEnd = TarvixTest;

TEST_F(PowerActionEnd, ANameMatchingNoModePerformsNothingAndStillEndsTheProgram) {
    startProgram();
    click("Command1");
    // The list cannot hold such a name; a handler hands one over directly.
    WindowCode::onClick(mainForm().Command1, [this] { app.powerAction("neustart"); });
    click("Command1");
    EXPECT_TRUE(fake.systemToolStarts.empty());
    EXPECT_TRUE(fake.suspendCalls.empty());
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.ended());
}

TEST(SuspendSystem, WidensEachFlagWithItsSignAndReportsTheResult) {
    struct Case {
        std::int32_t hibernate;
        bool force, disableWake;
        std::int32_t result;
        SuspendCall call;
        bool ok;
    };
    const std::vector<Case> cases = {
        {0, true, false, 1, {0, -1, 0}, true},
        {1, true, false, 1, {1, -1, 0}, true},
        {0, false, true, 1, {0, 0, -1}, true},
        {1, true, true, 7, {1, -1, -1}, true},
        {0, false, false, 0, {0, 0, 0}, false},
        {1, true, false, 0, {1, -1, 0}, false},
    };
    for (const Case& c : cases) {
        FakePlatform fake;
        fake.suspendResult = c.result;
        std::int32_t hibernate = c.hibernate;
        bool force = c.force, wake = c.disableWake;
        EXPECT_EQ(SuspendSystem(fake, hibernate, force, wake), c.ok);
        EXPECT_EQ(fake.suspendCalls, std::vector<SuspendCall>{c.call});
    }
}

}  // namespace
}  // namespace tarvix::test
