// Firing accuracy, simulated: the core runs a countdown ("In:") or a clock time
// ("Um:") against a simulated clock and simulated ticks of Timer1, and the
// moment it hands over its power action (to a fake) is compared with start +
// N + 1 s, the moment the run is meant to fire. Beside it, tick counting (one
// second per tick received), computed here from the same ticks, as the
// baseline. Prints a Markdown section.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app.hpp"
#include "fake_platform.hpp"

namespace {

using tarvix::App;
using tarvix::WindowId;
using tarvix::test::FakePlatform;

// WallForward and WallBack keep every tick punctual and step only the wall clock, once; Late16 and
// Drop10 disturb the ticks and leave the wall clock running with them.
enum class Ticks { OnTime, Late16, Drop10, WallForward, WallBack };

struct Pattern {
    Ticks ticks;
    const char* name;
};

// The names are printed as the row labels and repeat figures set elsewhere: 1016 ms in simulate,
// the 0.1 of its distribution and kDropSeeds. Change them together.
constexpr Pattern kPatterns[] = {
    {Ticks::OnTime, "on time"},
    {Ticks::Late16, "each 16 ms late, cumulative"},
    {Ticks::Drop10, "10 % dropped (worst of 10 seeds)"},
    {Ticks::WallForward, "on time, wall clock +1 h halfway"},
    {Ticks::WallBack, "on time, wall clock −1 h halfway"},
};

constexpr std::int64_t kDurations[] = {10, 600, 3600, 86399};
constexpr int kDropSeeds = 10;
constexpr std::int64_t kHourMs = 3'600'000;

// Signed distance from the due moment in ms: positive is late, negative early.
struct Errors {
    std::int64_t tarvixMs;
    std::int64_t countingMs;
};

std::size_t mainRow(const char* name, int index = -1) {
    return tarvix::mainWindow().rowOf(name, index);
}

void enter(App& app, const char* field, std::int64_t v) {
    app.edited(WindowId::Main, mainRow(field), std::to_string(v));
}

// One run from the start click to the firing tick of both the core and the
// baseline. Ticks follow the pattern; the wall clock moves with them unless
// the pattern steps it.
Errors simulate(bool countdown, std::int64_t n, Ticks ticks, unsigned seed) {
    FakePlatform fake;
    // 9:59:59.200 plus the 800 ms advanced below gives the whole second.
    fake.setLocalTime({2026, 12, 18, 9, 59, 59}, 200);  // the start click falls on 10:00:00.000
    App app(fake);
    app.startUp();
    fake.advance(800);
    // The start window's timer has to run before the main window gets its input.
    app.timer(WindowId::Start, tarvix::startWindow().rowOf("Timer1"));

    if (countdown) {
        // 3600 is entered as 1, 0, 0 and 86399 as 23, 59, 59.
        enter(app, "txtStd", n / 3600);
        enter(app, "txtMin", n / 60 % 60);
        enter(app, "txtSek", n % 60);
    } else {
        app.click(WindowId::Main, mainRow("opt", 1));
        // Going through serial seconds carries over midnight. With n = 10 the target is 10:00:11;
        // with n = 86399 it is 10:00:00 a day later, and as only the time of day is entered, the
        // fields show the current time.
        const tarvix::LocalDateTime target =
            tarvix::fromSerialSeconds(tarvix::toSerialSeconds(fake.localNow()) + n + 1);
        enter(app, "txtStd2", target.hour);
        enter(app, "txtMin2", target.minute);
        enter(app, "txtSek2", target.second);
    }
    const std::int64_t start = fake.nowMs();
    const std::int64_t due = start + (n + 1) * 1000;
    app.click(WindowId::Main, mainRow("cmd_start"));

    // Numbers are drawn for Drop10 alone, so the seed changes nothing in the other patterns.
    std::mt19937 rng(seed);
    std::bernoulli_distribution dropped(0.1);
    const std::size_t timer = mainRow("Timer1");
    std::optional<std::int64_t> tarvixFired, countingFired;
    std::int64_t received = 0;
    std::int64_t scheduled = start;
    // Runs until both have fired, in whichever order; the core goes on getting ticks while the
    // baseline is still counting.
    for (std::int64_t k = 1; !(tarvixFired && countingFired); ++k) {
        // Lateness adds up: for n = 10 the 11th tick comes at 11.176 s, so counting is 0.176 s
        // late; for n = 3600 it is 57.616 s late.
        scheduled += ticks == Ticks::Late16 ? 1016 : 1000;
        // A dropped tick still takes its second: the next one received advances the clock by 2000
        // ms or more.
        if (ticks == Ticks::Drop10 && dropped(rng)) continue;
        fake.advance(scheduled - fake.nowMs());
        // Stepped after the advance and before the tick, so this tick already sees the new wall
        // time. For n = 10 that is tick 5.
        if (k == (n + 1) / 2 && ticks == Ticks::WallForward) fake.moveWallClock(kHourMs);
        if (k == (n + 1) / 2 && ticks == Ticks::WallBack) fake.moveWallClock(-kHourMs);
        app.timer(WindowId::Main, timer);
        // Only the first tick after which an action is recorded counts; later ticks must not
        // overwrite it.
        if (!tarvixFired && !fake.performed.empty()) tarvixFired = fake.nowMs();
        if (++received == n + 1) countingFired = fake.nowMs();
        // Bounds a run that never fires. The extra 7200 ticks leave room for the hour a backward
        // step adds, even when n is 10.
        if (k > 2 * (n + 1) + 2 * 3600) {
            std::fprintf(stderr, "no firing within twice the time\n");
            std::exit(1);
        }
    }
    return {*tarvixFired - due, *countingFired - due};
}

std::string seconds(std::int64_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+.3f", static_cast<double>(ms) / 1000.0);
    return buf;
}

// Compares by size but returns the signed value, so worse(-300, 200) is -300; a tie keeps a.
std::int64_t worse(std::int64_t a, std::int64_t b) {
    return std::llabs(b) > std::llabs(a) ? b : a;
}

std::string cell(bool countdown, std::int64_t n, Ticks ticks) {
    Errors e = simulate(countdown, n, ticks, 1);
    if (ticks == Ticks::Drop10) {
        // Seed 1 ran above, so this makes ten. Each figure keeps its own worst, so the two in a
        // cell may come from different seeds.
        for (unsigned seed = 2; seed <= kDropSeeds; ++seed) {
            const Errors s = simulate(countdown, n, ticks, seed);
            e = {worse(e.tarvixMs, s.tarvixMs), worse(e.countingMs, s.countingMs)};
        }
    }
    return seconds(e.tarvixMs) + " / " + seconds(e.countingMs);
}

}  // namespace

// Cells are simulated as they are printed, so a run that never fires ends the program with a
// partial table.
int main() {
    std::printf("## Firing accuracy, simulated\n\n");
    std::printf(
        "Produced by `build/native/bench/firing_sim` (run by `make bench`, `bench/run.sh`). The core runs with a\n"
        "fake clock and simulated ticks of `Timer1`; the start click falls on a whole second. Each cell is the\n"
        "error of the firing moment against start + N + 1 s, in seconds: **Tarvix / tick counting**, where tick\n"
        "counting (one second per tick received, as a timer-driven count does) is computed by the benchmark from\n"
        "the same ticks and is not part of the program. For \"Um:\" the clock time entered is start + N + 1 s\n"
        "(23:59:59 is the same time tomorrow, after the program's notice).\n\n");
    std::printf("| Mode | Ticks |");
    for (std::int64_t n : kDurations) {
        // Tested before the hours, where 86399 / 3600 would print as 23 h.
        if (n == 86399)
            std::printf(" 23:59:59 |");
        else if (n >= 3600)
            std::printf(" %lld h |", static_cast<long long>(n / 3600));
        else if (n >= 60)
            std::printf(" %lld min |", static_cast<long long>(n / 60));
        else
            std::printf(" %lld s |", static_cast<long long>(n));
    }
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < std::size(kDurations); ++i) std::printf("---|");
    std::printf("\n");
    for (bool countdown : {true, false}) {
        for (const Pattern& p : kPatterns) {
            std::printf("| %s | %s |", countdown ? "In: (countdown)" : "Um: (clock time)", p.name);
            for (std::int64_t n : kDurations) std::printf(" %s |", cell(countdown, n, p.ticks).c_str());
            std::printf("\n");
        }
    }
    // Fixed text, not derived from the results: a change to the core's firing rule has to be
    // carried over here by hand.
    std::printf(
        "\nThe countdown measures elapsed time on the monotonic clock and fires on the first tick at or after\n"
        "start + N + 0.5 s: a late tick moves the moment by less than one tick interval, a lost tick delays it\n"
        "only until the next tick that arrives, and wall-clock steps do nothing. Tick counting falls behind by\n"
        "every late millisecond and every lost tick. The clock time compares the\n"
        "wall clock on every tick: a step forward fires that much earlier, a step back that much later; tick\n"
        "counting would ignore the step. A step of more than ten seconds that leaves the run due or within a\n"
        "minute of its moment counts as a computer that could not run (as after a sleep), in either mode: the\n"
        "warning comes again and the action a minute after the step, so the 10 s runs and the clock times it\n"
        "jumps over fire that minute after it.\n");
    return 0;
}
