/*
 * Stands in for the Linux platform in tests: clock values set by a test win over the real ones,
 * and wake and warning calls are recorded, reaching the bus only where a test asks for it.
 */
#include "test_platform.hpp"

#include <cstdio>
#include <stdexcept>

namespace tarvix::test {

void TestPlatform::throwIfAsked(std::string_view operation) const {
    if (throwIn == operation) throw std::runtime_error(std::string(operation) + " failed");
}

LocalDateTime TestPlatform::localNow() {
    throwIfAsked("localNow");
    return now ? *now : LinuxPlatform::localNow();
}

std::int64_t TestPlatform::monotonicMs() {
    return ms ? *ms : LinuxPlatform::monotonicMs();
}

// A fixed format whatever the locale, so tests can compare whole texts such as 19.12.2025.
std::string TestPlatform::shortDate(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
    return buf;
}

std::string TestPlatform::longTime(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

void TestPlatform::keepAwake(bool on) {
    // Throws before anything changes, so a failed call leaves awake as it was.
    throwIfAsked("keepAwake");
    awake = on;
    if (on && wakeOnBus) listenForWake();
}

void TestPlatform::showWarning(const std::string& title, const std::string& text) {
    warning = text;
    if (notificationsOnBus) LinuxPlatform::showWarning(title, text);
}

void TestPlatform::withdrawWarning() {
    warning.reset();
    if (notificationsOnBus) LinuxPlatform::withdrawWarning();
}

}  // namespace tarvix::test
