// Drives the core through N typed edits, N arrow clicks and up to N countdown
// ticks (the run fires on its own tick first when its time is shorter), and
// times each kind inside the process: "KIND EVENTS NANOSECONDS" a line, the
// events those actually handled. N = 0 starts the program and handles none,
// the baseline of the memory figure.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app.hpp"

namespace {

class QuietPlatform : public tarvix::Platform {
public:
    std::int64_t ms = 0;
    tarvix::LocalDateTime localNow() override { return {2026, 12, 18, 10, 0, 0}; }
    std::int64_t monotonicMs() override { return ms; }
    std::string shortDate(const tarvix::LocalDateTime&) override { return "18.12.2026"; }
    std::string longTime(const tarvix::LocalDateTime&) override { return "10:00:00"; }
    tarvix::Possible canPerform(tarvix::PowerKind) override { return tarvix::Possible::Yes; }
    tarvix::Performed perform(tarvix::PowerKind) override { return tarvix::Performed::Accepted; }
    void keepAwake(bool) override {}
    std::optional<std::string> systemInfoTool() override { return std::nullopt; }
    bool startProgram(const std::string&) override { return true; }
    void openLink(tarvix::WindowId, const std::string&) override {}
    void messageBox(tarvix::WindowId, const std::string&, const std::string&) override {}
    void showWarning(const std::string&, const std::string&) override {}
    void withdrawWarning() override {}
};

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    QuietPlatform platform;
    tarvix::App app(platform);
    app.startUp();
    app.timer(tarvix::WindowId::Start, tarvix::startWindow().rowOf("Timer1"));

    const auto& spec = tarvix::mainWindow();
    const char* fields[] = {"txtStd", "txtMin", "txtSek"};
    const char* spinners[] = {"vsStd", "vsMin", "vsSek"};
    using Clock = std::chrono::steady_clock;
    const auto report = [](const char* kind, long events, Clock::time_point since) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - since).count();
        std::printf("%s %ld %lld\n", kind, events, static_cast<long long>(ns));
    };
    // The same sequence of fields, texts and arrows for every run; drawing one
    // costs a few ns against the core's hundred or more, and keeps no memory.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto t0 = Clock::now();
    for (long i = 0; i < n; ++i) {
        const std::uint32_t r = next();
        app.edited(tarvix::WindowId::Main, spec.rowOf(fields[(r >> 30) % 3]), std::to_string((r >> 8) % 100));
    }
    report("edits", n, t0);
    t0 = Clock::now();
    for (long i = 0; i < n; ++i) {
        const std::uint32_t r = next();
        app.spin(tarvix::WindowId::Main,
                 spec.rowOf(spinners[(r >> 30) % 3]),
                 (r & 1) ? tarvix::SpinAction::UpperArrow : tarvix::SpinAction::LowerArrow);
    }
    report("arrows", n, t0);
    // The longest countdown, 23:59:59, ticked until it fires or N ticks are
    // handled, never past its action.
    for (const char* field : fields) app.edited(tarvix::WindowId::Main, spec.rowOf(field), "59");
    app.edited(tarvix::WindowId::Main, spec.rowOf("txtStd"), "23");
    app.click(tarvix::WindowId::Main, spec.rowOf("cmd_start"));
    const std::size_t timer = spec.rowOf("Timer1");
    long ticks = 0;
    t0 = Clock::now();
    for (; ticks < n && !app.ended(); ++ticks) {
        platform.ms += 1000;
        app.timer(tarvix::WindowId::Main, timer);
    }
    report("ticks", ticks, t0);
    std::printf("%s\n", app.ended() ? "fired" : "running");
    return 0;
}
