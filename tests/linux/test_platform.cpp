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

bool TestPlatform::startSystemTool(const std::string& commandLine, WindowState state) {
    launches.push_back({commandLine, state, true});
    return powerStarts;
}

bool TestPlatform::startProcess(const std::string& commandLine, WindowState state) {
    launches.push_back({commandLine, state, false});
    return true;
}

std::int32_t TestPlatform::setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) {
    suspends.push_back({hibernate, force, disableWakeEvent});
    return 1;
}

// No registry: the system information tool is not found.
std::int32_t TestPlatform::regOpenKeyEx(std::uint32_t, const std::string&, std::uint32_t, std::uint32_t, RegKey& key) {
    key = 0;
    return 2;
}

std::int32_t TestPlatform::regQueryValueEx(RegKey, const std::string&, std::uint32_t&, std::uint8_t*, std::uint32_t&) {
    return 6;
}

void TestPlatform::regCloseKey(RegKey) {}

bool TestPlatform::fileExists(const std::string&) {
    return false;
}

void TestPlatform::shellExecute(
    WindowId owner, const std::string& operation, const std::string& document, const char*, const std::string&, int) {
    opens.push_back({owner, operation, document});
}

void TestPlatform::keepAwake(bool on) {
    throwIfAsked("keepAwake");
    awake = on;
}

}  // namespace tarvix::test
