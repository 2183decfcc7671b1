// The shells' one clock for a window's timers: the blink and the 1 s tick of a
// run come due together, however late each tick's handler runs.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"
#include "timer_schedule.hpp"

namespace tarvix::test {
namespace {

constexpr TimerSchedule::Ns kMs = 1'000'000;

class TimerClock : public TarvixTest {
protected:
    void SetUp() override {
        startProgram();
        selectMode("Neustart");
        enterTimes("0", "10", "00");
    }
    // The click at `at` ms, then the timers' ticks as a shell delivers them,
    // each handled `late(tick)` ms after its moment, until `until` ms.
    struct Wake {
        std::int64_t at;  // ms, when the shell's real timer woke up
        std::vector<std::string> timers;
    };
    std::vector<Wake> run(std::int64_t at, std::int64_t until, const std::function<std::int64_t(int)>& late) {
        fake.advance(at - fake.nowMs());
        click("cmd_start");
        schedule.follow(mainForm(), fake.nowMs() * kMs);
        std::vector<Wake> wakes;
        for (int n = 0; schedule.next() && *schedule.next() <= until * kMs; ++n) {
            const std::int64_t woke = *schedule.next() / kMs + late(n);
            fake.advance(woke - fake.nowMs());
            Wake& w = wakes.emplace_back(Wake{woke, {}});
            while (const auto due = schedule.takeDue(woke * kMs)) {
                w.timers.emplace_back(mainForm().spec().controls[due->row].name);
                app.timer(WindowId::Main, due->row);
                schedule.follow(mainForm(), due->at);
            }
        }
        return wakes;
    }
    TimerSchedule schedule;
};

TEST_F(TimerClock, TheBlinkAndTheTickComeDueTogetherHoweverLateTheirHandlersRun) {
    std::mt19937 random(17);
    const std::int64_t start = fake.nowMs();
    const auto wakes = run(start, start + 60'000, [&](int) { return std::int64_t(random() % 40); });
    // Two wake-ups a second: the blink alone at each half second, the blink
    // with the tick at each whole one.
    ASSERT_EQ(wakes.size(), 120u);
    for (std::size_t i = 0; i < wakes.size(); ++i) {
        const std::int64_t due = start + 500 * std::int64_t(i + 1);
        EXPECT_GE(wakes[i].at, due);
        EXPECT_LT(wakes[i].at, due + 40);
        const std::vector<std::string> expected =
            i % 2 ? std::vector<std::string>{"Timer1", "tblink2"} : std::vector<std::string>{"tblink"};
        EXPECT_EQ(wakes[i].timers, expected) << "wake-up " << i;
    }
    EXPECT_EQ(status(), "Countdown: 00:09:00");
    EXPECT_EQ(statusColor(), kRed);
}

TEST_F(TimerClock, MissedMomentsAreDroppedAndTheRhythmStays) {
    const std::int64_t start = fake.nowMs();
    // The fourth wake-up comes 1.7 s late: the moments it missed are gone.
    const auto wakes = run(start, start + 5'000, [](int n) { return n == 3 ? std::int64_t{1700} : 0; });
    std::vector<std::int64_t> at;
    for (const Wake& w : wakes) at.push_back(w.at - start);
    EXPECT_EQ(at, (std::vector<std::int64_t>{500, 1000, 1500, 3700, 4000, 4500, 5000}));
    EXPECT_EQ(status(), "Countdown: 00:09:55");
}

TEST_F(TimerClock, ATimerStartedByAClickCountsFromTheClickAndAStoppedOneComesDueNoMore) {
    fake.advance(123);
    click("cmd_start");
    schedule.follow(mainForm(), fake.nowMs() * kMs);
    EXPECT_EQ(schedule.next(), (fake.nowMs() + 500) * kMs);
    EXPECT_TRUE(schedule.running(row(WindowId::Main, "Timer1")));
    click("cmd_stop");
    schedule.follow(mainForm(), fake.nowMs() * kMs);
    EXPECT_FALSE(schedule.next());
    EXPECT_FALSE(schedule.takeDue((fake.nowMs() + 5000) * kMs));
    EXPECT_FALSE(schedule.take(row(WindowId::Main, "Timer1"), fake.nowMs() * kMs));
}

}  // namespace
}  // namespace tarvix::test
