/*
 * Simulates the operating system with two counters for the clocks and lists that log requests.
 * Wall time is one count of milliseconds, split into calendar fields when it is read. A hook a
 * test has set runs inside the call, so the program can be re-entered there.
 */
#include "fake_platform.hpp"

#include <cstdio>

namespace tarvix::test {
namespace {

// Rounds down for a positive b, where C++ division rounds toward zero: floorDiv(-1, 1000) is 0 - 1
// = -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b) < 0 ? 1 : 0);
}

}  // namespace

FakePlatform::FakePlatform() {
    setLocalTime({2026, 12, 18, 7, 30, 0});
}

void FakePlatform::setLocalTime(const LocalDateTime& t, int milliseconds) {
    wallMs_ = toSerialSeconds(t) * 1000 + milliseconds;
}

void FakePlatform::advance(std::int64_t ms) {
    wallMs_ += ms;
    monotonic_ += ms;
}

void FakePlatform::moveWallClock(std::int64_t ms) {
    wallMs_ += ms;
}

LocalDateTime FakePlatform::localNow() {
    return fromSerialSeconds(floorDiv(wallMs_, 1000));
}

std::string FakePlatform::shortDate(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
    return buf;
}

std::string FakePlatform::longTime(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

Possible FakePlatform::canPerform(PowerKind kind) {
    if (whileAsked) whileAsked();
    return answerCanPerform(kind);
}

Performed FakePlatform::perform(PowerKind kind) {
    // Both states are noted before the answer is made, so they show what stood when the action
    // began.
    awakeAtActions.push_back(awake());
    warningAtActions.push_back(warningStands());
    return answerPerform(kind);
}

std::optional<std::string> FakePlatform::systemInfoTool() {
    ++sysInfoLookups;
    return sysInfoTool;
}

void FakePlatform::messageBox(WindowId owner, const std::string& caption, const std::string& text) {
    messageBoxes.push_back({caption, text, owner});
    if (whileMessageBoxOpen) whileMessageBoxOpen(text);
}

}  // namespace tarvix::test
