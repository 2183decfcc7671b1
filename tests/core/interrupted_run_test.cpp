// A run the computer could not look after for a while (asleep, frozen, the
// wall clock set forward): when it finds the run due or within a minute of its
// moment, it warns again and acts no sooner than a minute later. Farther from
// its moment, the run goes on as if nothing had happened.
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

using Calls = std::vector<bool>;

enum class Jump { Wall, Monotonic, Both };

struct JumpCase {
    const char* name;
    bool clockTime;  // the clock stands at 07:30:00 at the start
    int runSeconds;  // a countdown's length, or the target's distance from the start
    int jumpAfter;   // seconds of normal ticks before the clocks jump
    Jump jump;
    int jumpSeconds;
    // Counted from the first tick after the jump; a warning already shown then
    // is the one at 0.
    int warnsAfterWake;
    int firesAfterWake;
    bool held;  // the minute after the jump holds the action
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kHours8 = 8 * 3600;

// clang-format off
const JumpCase kJumps[] = {
    // In: the countdown goes by the monotonic clock.
    {"InSleptWithHalfAMinuteLeft",          false, 90,  45, Jump::Wall,      kHours8, 0,   60,  true},
    {"InSleptFarFromItsMoment",             false, 600, 60, Jump::Wall,      kHours8, 479, 540, false},
    {"InFrozenOverItsMoment",               false, 90,  45, Jump::Both,      kHours8, 0,   60,  true},
    {"InFrozenIntoItsLastMinute",           false, 600, 60, Jump::Both,      520,     0,   60,  true},
    {"InFrozenShortOfItsLastMinute",        false, 600, 60, Jump::Both,      300,     179, 240, false},
    {"InMonotonicClockJumpedOverItsMoment", false, 90,  45, Jump::Monotonic, kHours8, 0,   60,  true},
    // Um: the target goes by the wall clock.
    {"UmSleptOverItsMoment",                true,  1800, 60, Jump::Wall,      kHours8, 0,   60,  true},
    {"UmWallClockSetIntoItsLastMinute",     true,  1800, 60, Jump::Wall,      1710,    0,   60,  true},
    {"UmWallClockSetShortOfItsLastMinute",  true,  1800, 60, Jump::Wall,      1200,    479, 539, false},
    {"UmFrozenOverItsMoment",               true,  1800, 60, Jump::Both,      kHours8, 0,   60,  true},
    {"UmWarnedBeforeItSlept",               true,  90,   45, Jump::Wall,      kHours8, 0,   60,  true},
    {"UmMonotonicClockJumpedNearItsMoment", true,  90,   45, Jump::Monotonic, kHours8, 0,   60,  true},
};
// clang-format on

class InterruptedRun : public TarvixTest, public ::testing::WithParamInterface<JumpCase> {
protected:
    void SetUp() override { startProgram(); }

    bool fired() const { return !fake.performed.empty(); }
    std::vector<bool> shownOrWithdrawn() const {
        std::vector<bool> out;
        for (const WarningCall& c : fake.warningCalls) out.push_back(c.shown);
        return out;
    }
    std::size_t shown() const {
        std::size_t n = 0;
        for (const WarningCall& c : fake.warningCalls) n += c.shown;
        return n;
    }

    // Starts the run, lets it tick, jumps, and delivers the first tick after.
    void runUntilTheTickAfterTheJump(const JumpCase& c) {
        if (c.clockTime) {
            chooseClockTime();
            const int t = 7 * 3600 + 30 * 60 + c.runSeconds;
            enterClockTime(std::to_string(t / 3600), std::to_string(t / 60 % 60), std::to_string(t % 60));
        } else {
            enterTimes(std::to_string(c.runSeconds / 3600),
                       std::to_string(c.runSeconds / 60 % 60),
                       std::to_string(c.runSeconds % 60));
        }
        click("cmd_start");
        // The clocks jump just before the next tick is due, so that the first
        // tick after comes at once on either clock.
        runFor(c.jumpAfter * 1000 + 999);
        ASSERT_FALSE(fired());
        const std::int64_t ms = std::int64_t{c.jumpSeconds} * 1000;
        if (c.jump != Jump::Monotonic) fake.moveWallClock(ms);
        if (c.jump != Jump::Wall) fake.moveMonotonicClock(ms);
        shownBeforeWake_ = shown();
        runFor(1);
    }
    std::size_t shownBeforeWake_ = 0;
};

TEST_P(InterruptedRun, WarnsOnceAndActsAMinuteAfterOrAtItsOwnMoment) {
    const JumpCase& c = GetParam();
    runUntilTheTickAfterTheJump(c);
    ASSERT_FALSE(fired()) << "acted on the first tick after the jump";
    if (c.warnsAfterWake > 0) {
        runFor((c.warnsAfterWake - 1) * 1000);
        EXPECT_EQ(shown(), shownBeforeWake_) << "warned early";
        runFor(1000);
    }
    ASSERT_EQ(shown(), shownBeforeWake_ + 1) << "one warning";
    EXPECT_EQ(fake.warningCalls.back().text, "„Herunterfahren“ in einer Minute.");
    if (c.held) {
        EXPECT_EQ(status(), "Countdown: 00:01:00") << "the status says what comes";
    }

    runFor((c.firesAfterWake - c.warnsAfterWake - 1) * 1000);
    EXPECT_FALSE(fired()) << "a second early";
    EXPECT_TRUE(fake.warningStands());
    if (c.held) {
        EXPECT_EQ(status(), "Countdown: 00:00:01");
    }
    runFor(1000);
    ASSERT_TRUE(fired());
    EXPECT_EQ(shown(), shownBeforeWake_ + 1) << "no second warning";
    EXPECT_EQ(fake.warningAtActions, std::vector<bool>{false}) << "withdrawn before the action";
}

INSTANTIATE_TEST_SUITE_P(Jumps, InterruptedRun, ::testing::ValuesIn(kJumps), [](const auto& info) {
    return std::string(info.param.name);
});

class InterruptedRunStopped : public InterruptedRun {};

TEST_P(InterruptedRunStopped, StoppenInTheHeldMinutePerformsNothing) {
    const JumpCase& c = GetParam();
    runUntilTheTickAfterTheJump(c);
    runFor(30 * 1000);
    ASSERT_TRUE(running());
    click("cmd_stop");
    EXPECT_FALSE(fake.warningStands());
    EXPECT_EQ(status(), "Aktion gestoppt.");
    runFor(10 * 60 * 1000);
    EXPECT_FALSE(fired());
    EXPECT_FALSE(fake.warningStands());
}

std::vector<JumpCase> heldJumps() {
    std::vector<JumpCase> out;
    for (const JumpCase& c : kJumps)
        if (c.held) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Jumps, InterruptedRunStopped, ::testing::ValuesIn(heldJumps()), [](const auto& info) {
    return std::string(info.param.name);
});

// --- the platform says the computer woke ---

class Resumed : public TarvixTest {
protected:
    void SetUp() override { startProgram(); }
    bool fired() const { return !fake.performed.empty(); }
    std::size_t shown() const {
        std::size_t n = 0;
        for (const WarningCall& c : fake.warningCalls) n += c.shown;
        return n;
    }
};

TEST_F(Resumed, ARunWithinAMinuteOfItsMomentIsWarnedAtOnceAndHeldAMinute) {
    // A short sleep that neither clock shows: only the platform's word.
    enterTimes("0", "01", "30");
    click("cmd_start");
    runFor(45 * 1000);
    ASSERT_EQ(shown(), 1u);
    app.resumed();
    EXPECT_EQ(shown(), 2u) << "warned again at once, without waiting for a tick";
    EXPECT_EQ(status(), "Countdown: 00:01:00");
    runFor(59 * 1000);
    EXPECT_FALSE(fired());
    runFor(1000);
    EXPECT_TRUE(fired());
    EXPECT_EQ(shown(), 2u);
}

TEST_F(Resumed, TwoWordsOfOneWakeHoldOneMinuteAndWarnOnce) {
    enterTimes("0", "01", "30");
    click("cmd_start");
    runFor(45 * 1000);
    app.resumed();
    runFor(2000);
    app.resumed();
    EXPECT_EQ(shown(), 2u) << "the minute's warning and the wake's";
    EXPECT_EQ(status(), "Countdown: 00:00:58");
    runFor(58 * 1000);
    EXPECT_TRUE(fired());
}

TEST_F(Resumed, ARunFarFromItsMomentGoesOnUnchanged) {
    enterTimes("0", "10", "00");
    click("cmd_start");
    runFor(60 * 1000);
    app.resumed();
    EXPECT_TRUE(fake.warningCalls.empty());
    runFor(479 * 1000);
    EXPECT_TRUE(fake.warningCalls.empty());
    runFor(1000);
    EXPECT_EQ(shown(), 1u) << "a minute ahead, as ever";
    runFor(60 * 1000);
    EXPECT_FALSE(fired());
    runFor(1000);
    EXPECT_TRUE(fired());
}

TEST_F(Resumed, IdleOrStoppedThereIsNothingToWarnOf) {
    app.resumed();
    enterTimes("0", "01", "30");
    click("cmd_start");
    runFor(40 * 1000);
    click("cmd_stop");
    const std::size_t calls = fake.warningCalls.size();
    app.resumed();
    EXPECT_EQ(fake.warningCalls.size(), calls);
    EXPECT_EQ(status(), "Aktion gestoppt.");
    runFor(5 * 60 * 1000);
    EXPECT_FALSE(fired());
}

TEST_F(Resumed, WhileTheSystemIsAskedAtTheStartNothingHappens) {
    fake.whileAsked = [this] { app.resumed(); };
    enterTimes("0", "00", "30");
    click("cmd_start");
    ASSERT_TRUE(running());
    EXPECT_EQ(shown(), 1u) << "only the short run's own warning";
}

TEST_F(Resumed, ASecondSleepInTheHeldMinuteHoldsAFreshMinute) {
    enterTimes("0", "01", "30");
    click("cmd_start");
    runFor(45 * 1000);
    fake.moveWallClock(kHours8 * 1000);
    runFor(1000);
    ASSERT_EQ(status(), "Countdown: 00:01:00");
    runFor(40 * 1000);
    EXPECT_EQ(status(), "Countdown: 00:00:20");
    fake.moveWallClock(kHours8 * 1000);
    runFor(1000);
    EXPECT_EQ(status(), "Countdown: 00:01:00");
    EXPECT_EQ(shown(), 3u);
    runFor(59 * 1000);
    EXPECT_FALSE(fired());
    runFor(1000);
    EXPECT_TRUE(fired());
}

}  // namespace
}  // namespace tarvix::test
