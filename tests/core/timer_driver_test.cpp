// One real timer for a window's timers, on the real clock: the ticks due
// together reach the core one by one and the windows once, a tick that
// restarts the timer due with it keeps that one from ticking, and the toolkit's
// timer is set only when its moment moves.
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
    bool accepts = true;

protected:
    bool setTimer(std::optional<std::int64_t> ms) override {
        sets.push_back(ms);
        return accepts;
    }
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
    std::string nameOf(std::size_t r) { return std::string(mainForm().spec().controls[r].name); }

    std::vector<std::vector<std::string>> ticks;
    std::vector<std::string> statusAtSettle;
    std::vector<Color> colorAtSettle;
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

}  // namespace
}  // namespace tarvix::test
