// Drives the core through N typed edits, arrow clicks and countdown ticks, so
// that the cost of the program's own event handling can be compared with the
// cost of merely starting the process (N = 0).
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
    void messageBox(const std::string&, const std::string&) override {}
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
    std::uint32_t seed = 12345;
    for (long i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int k = static_cast<int>(seed >> 30) % 3;
        app.edited(tarvix::WindowId::Main, spec.rowOf(fields[k]), std::to_string((seed >> 8) % 100));
        app.spin(tarvix::WindowId::Main,
                 spec.rowOf(spinners[k]),
                 (seed & 1) ? tarvix::SpinAction::UpperArrow : tarvix::SpinAction::LowerArrow);
    }
    // A countdown of the fields' time, ticked to the end without its action firing twice.
    app.click(tarvix::WindowId::Main, spec.rowOf("cmd_start"));
    const std::size_t timer = spec.rowOf("Timer1");
    for (long i = 0; i < n && !app.ended(); ++i) {
        platform.ms += 1000;
        app.timer(tarvix::WindowId::Main, timer);
    }
    std::printf("%s\n", app.ended() ? "fired" : "running");
    return 0;
}
