// One real timer for a window's timers, on the real clock: the ticks due
// together reach the core one by one and the windows once, a tick that
// restarts the timer due with it keeps that one from ticking, and the toolkit's
// timer is set only when its moment moves, and a repeating one is left
// running while the moments fall on its beat.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tarvix_fixture.hpp"
#include "timer_driver.hpp"

namespace tarvix::test {
namespace {

class RecordingDriver : public TimerDriver {
public:
    using TimerDriver::TimerDriver;
    using TimerDriver::wake;

    std::vector<std::optional<std::int64_t>> sets;
    std::vector<std::chrono::steady_clock::time_point> setAt;
    bool accepts = true;
    bool repeating = false;

protected:
    bool setTimer(std::optional<std::int64_t> ms) override {
        sets.push_back(ms);
        setAt.push_back(std::chrono::steady_clock::now());
        return accepts;
    }
    bool repeats() const override { return repeating; }
};

class OneClock : public TarvixTest {
protected:
    void SetUp() override {
        startProgram();
        enterTimes("0", "10", "00");
        click("cmd_start");
        driver.follow(mainForm());
    }
    // Sleeps until the real timer would go off, then wakes the driver.
    void wakeWhenDue() {
        ASSERT_FALSE(driver.sets.empty());
        ASSERT_TRUE(driver.sets.back());
        std::this_thread::sleep_for(std::chrono::milliseconds(*driver.sets.back()));
        ticks.emplace_back();
        driver.wake();
    }
    // As Qt's repeating precise timer: due one interval after it was set, then
    // one interval after each moment it was due, or from now when that has
    // passed already.
    void goOff(std::chrono::milliseconds lateBy = {}) {
        ASSERT_TRUE(driver.sets.back());
        const std::chrono::milliseconds every(*driver.sets.back());
        if (driver.sets.size() != setsSeen_) {
            setsSeen_ = driver.sets.size();
            due_ = driver.setAt.back() + every;
        } else {
            due_ += every;
            if (due_ < std::chrono::steady_clock::now()) due_ = std::chrono::steady_clock::now() + every;
        }
        std::this_thread::sleep_until(due_ + lateBy);
        ticks.emplace_back();
        driver.wake();
    }
    std::string nameOf(std::size_t r) { return std::string(mainForm().spec().controls[r].name); }

    std::vector<std::vector<std::string>> ticks;
    std::vector<std::string> statusAtSettle;
    std::vector<Color> colorAtSettle;
    std::size_t setsSeen_ = 0;
    std::chrono::steady_clock::time_point due_;
    std::function<void(const std::string&)> alsoOnTick = [](const std::string&) {};
    RecordingDriver driver{[this](std::size_t r) -> const Form* {
                               ticks.back().push_back(nameOf(r));
                               app.timer(WindowId::Main, r);
                               alsoOnTick(nameOf(r));
                               return &mainForm();
                           },
                           [this] {
                               statusAtSettle.push_back(status());
                               colorAtSettle.push_back(statusColor());
                           }};
};

TEST_F(OneClock, TicksDueTogetherReachTheCoreEachAndTheWindowsOnce) {
    wakeWhenDue();
    wakeWhenDue();
    EXPECT_EQ(ticks, (std::vector<std::vector<std::string>>{{"tblink"}, {"Timer1", "tblink2"}}));
    // The windows are brought in line once a wake-up, after its last tick.
    EXPECT_EQ(statusAtSettle, (std::vector<std::string>{"Aktion wird gestartet", "Countdown: 00:10:00"}));
    // Both ticks' work is there: the tick's text and the blink's colour.
    EXPECT_EQ(colorAtSettle, (std::vector<Color>{kBrown, kRed}));
}

TEST_F(OneClock, ATimerRestartedByTheTickBeforeItDoesNotTickWithIt) {
    alsoOnTick = [this](const std::string& name) {
        if (name != "Timer1") return;
        Control& blink = mainForm().control(row(WindowId::Main, "tblink2"));
        blink.setEnabled(false);
        blink.setEnabled(true);
    };
    wakeWhenDue();
    wakeWhenDue();
    EXPECT_EQ(ticks.back(), (std::vector<std::string>{"Timer1"}));
    // Counted afresh from the tick's moment.
    ASSERT_TRUE(driver.sets.back());
    EXPECT_GT(*driver.sets.back(), 400);
    EXPECT_LE(*driver.sets.back(), 500);
}

TEST_F(OneClock, TheToolkitsTimerIsSetOnlyWhenItsMomentMovesOrItCouldNotBeSet) {
    ASSERT_EQ(driver.sets.size(), 1u);
    driver.follow(mainForm());
    driver.follow(mainForm());
    EXPECT_EQ(driver.sets.size(), 1u) << "followed twice with nothing changed";

    // Gone off: set again, even for the next moment alone.
    wakeWhenDue();
    EXPECT_EQ(driver.sets.size(), 2u);

    // A timer the toolkit refused is asked for again by the next event.
    driver.accepts = false;
    click("cmd_stop");
    driver.follow(mainForm());
    EXPECT_EQ(driver.sets.size(), 3u);
    EXPECT_FALSE(driver.sets.back());
    driver.accepts = true;
    driver.follow(mainForm());
    EXPECT_EQ(driver.sets.size(), 4u);
    driver.follow(mainForm());
    EXPECT_EQ(driver.sets.size(), 4u);
}

TEST_F(OneClock, ARestartCountsTheRunningTimersAfreshFromThen) {
    // A window built ahead, whose timers ran since, now serves the core's own.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    driver.restart();
    EXPECT_FALSE(driver.sets.back()) << "nothing runs until followed again";
    driver.follow(mainForm());
    ASSERT_TRUE(driver.sets.back());
    EXPECT_GT(*driver.sets.back(), 400) << "the blink's 500 ms from now, not what was left of them";
}

class RepeatingClock : public OneClock {
protected:
    void SetUp() override {
        driver.repeating = true;
        OneClock::SetUp();
    }
};

TEST_F(RepeatingClock, IsLeftRunningWhileTheMomentsFallOnItsBeat) {
    for (int i = 0; i < 6; ++i) goOff();
    EXPECT_EQ(ticks,
              (std::vector<std::vector<std::string>>{
                  {"tblink"}, {"Timer1", "tblink2"}, {"tblink"}, {"Timer1", "tblink2"}, {"tblink"}, {"Timer1", "tblink2"}}));
    // Set at the start, perhaps a millisecond short of the beat, and then
    // from a moment on it; never again while the run waits.
    ASSERT_LE(driver.sets.size(), 2u);
    EXPECT_EQ(driver.sets.back(), 500);

    click("cmd_stop");
    driver.follow(mainForm());
    EXPECT_FALSE(driver.sets.back()) << "stopped with the run";
}

TEST_F(RepeatingClock, IsSetAfreshWhenItWentOffAWholeIntervalLate) {
    goOff();
    goOff();
    const std::size_t before = driver.sets.size();
    goOff(std::chrono::milliseconds(600));
    EXPECT_EQ(driver.sets.size(), before + 1);
    ASSERT_TRUE(driver.sets.back());
    EXPECT_LT(*driver.sets.back(), 500) << "the next moment of the beat, not a whole interval from now";
}

TEST_F(RepeatingClock, IsSetAfreshForABoxThatATickOpens) {
    goOff();
    goOff();
    const std::size_t before = driver.sets.size();
    // A box's loop would get no tick of a timer whose tick is being handled.
    alsoOnTick = [this](const std::string& name) {
        if (name == "tblink") driver.follow(mainForm());
    };
    goOff();
    EXPECT_EQ(driver.sets.size(), before + 1);
}

}  // namespace
}  // namespace tarvix::test
