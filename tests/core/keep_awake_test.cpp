// A waiting run keeps the computer from idle sleep: from a successful start
// until the stop, the firing or the end of its window, and not a moment longer.
#include <string>
#include <tuple>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

using Calls = std::vector<bool>;

struct StartCase {
    const char* name;
    bool clockTime;
    const char *std, *min, *sek;  // the clock stands at 07:30:00
    bool notice;                  // the time has passed: the run goes on behind the notice
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepAwake;

struct EndCase {
    const char* name;
    void (KeepAwake::*end)();
    bool acted;  // the power action was handed over
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepAwake : public TarvixTest {
public:
    void SetUp() override { startProgram(); }
    void start(const StartCase& s) {
        if (s.clockTime) {
            chooseClockTime();
            enterClockTime(s.std, s.min, s.sek);
        } else {
            enterTimes(s.std, s.min, s.sek);
        }
        click("cmd_start");
    }

    // --- the ways a run ends ---
    void stop() { click("cmd_stop"); }
    void fire() {
        // A day on the wall clock passes every clock-time target, as a sleep
        // would: the action comes a minute after it, and so does the end of
        // any countdown.
        fake.moveWallClock(24 * 3600 * 1000);
        runFor(65 * 1000);
    }
    void closeMain() { app.closeRequested(WindowId::Main); }
    void closeMainWithAboutOpen() {
        click("Command1");
        app.closeRequested(WindowId::Main);
    }
};

class KeepAwakeRuns : public KeepAwake, public ::testing::WithParamInterface<std::tuple<StartCase, EndCase>> {};

TEST_P(KeepAwakeRuns, FromTheStartUntilTheRunEndsAndOnlyOnChange) {
    const auto& [s, e] = GetParam();
    Calls inBox;
    whileMessageBoxOpen([&](const std::string&) { inBox = fake.keepAwakeCalls; });
    start(s);
    EXPECT_EQ(fake.keepAwakeCalls, Calls{true});
    EXPECT_EQ(inBox, s.notice ? Calls{true} : Calls{}) << "awake already while the notice is open";
    runFor(1500);
    EXPECT_EQ(fake.keepAwakeCalls, Calls{true}) << "ticks ask nothing again";

    (this->*e.end)();
    EXPECT_EQ(fake.keepAwakeCalls, (Calls{true, false}));
    EXPECT_EQ(fake.awakeAtActions, e.acted ? Calls{false} : Calls{}) << "asleep again before the action";
    runFor(3000);
    EXPECT_EQ(fake.keepAwakeCalls, (Calls{true, false}));
}

const StartCase kStarts[] = {
    {"Countdown", false, "0", "00", "03", false},
    {"ClockTimeAhead", true, "07", "30", "03", false},
    {"ClockTimePassed", true, "07", "00", "00", true},
};

const EndCase kEnds[] = {
    {"Stop", &KeepAwake::stop, false},
    {"Firing", &KeepAwake::fire, true},
    {"ClosingMain", &KeepAwake::closeMain, false},
    {"ClosingMainWithTheAboutWindowOpen", &KeepAwake::closeMainWithAboutOpen, false},
};

INSTANTIATE_TEST_SUITE_P(StartsAndEnds,
                         KeepAwakeRuns,
                         ::testing::Combine(::testing::ValuesIn(kStarts), ::testing::ValuesIn(kEnds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Then" + std::get<1>(info.param).name;
                         });

TEST_F(KeepAwake, NeverAfterAStartRefusedForLackOfAMode) {
    for (const bool clockTime : {false, true}) {
        SCOPED_TRACE(clockTime ? "clock time" : "countdown");
        clockTime ? chooseClockTime() : chooseCountdown();
        mainForm().cmbmodus.setListIndex(-1);
        Calls inBox{true};
        whileMessageBoxOpen([&](const std::string&) {
            runFor(1500);
            inBox = fake.keepAwakeCalls;
        });
        click("cmd_start");
        EXPECT_EQ(inBox, Calls{});
        EXPECT_EQ(fake.keepAwakeCalls, Calls{});
        runFor(3000);
        EXPECT_EQ(fake.keepAwakeCalls, Calls{});
    }
}

TEST_F(KeepAwake, AgainForEachNewRun) {
    enterTimes("0", "10", "00");
    click("cmd_start");
    click("cmd_stop");
    click("cmd_start");
    EXPECT_EQ(fake.keepAwakeCalls, (Calls{true, false, true}));
}

class KeepAwakeSuspends : public KeepAwake, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeepAwakeSuspends, AreStillAskedForWithTheWishWithdrawnFirst) {
    selectMode(GetParam());
    click("cmd_start");
    runFor(1000);
    EXPECT_EQ(
        fake.performed,
        std::vector<PowerKind>{std::string(GetParam()) == "Ruhezustand" ? PowerKind::Hibernate : PowerKind::Standby});
    EXPECT_EQ(fake.awakeAtActions, Calls{false});
    EXPECT_TRUE(app.ended());
}

INSTANTIATE_TEST_SUITE_P(Modes, KeepAwakeSuspends, ::testing::Values("Standby", "Ruhezustand"));

}  // namespace
}  // namespace tarvix::test
