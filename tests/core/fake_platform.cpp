#include "fake_platform.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarvix::test {
namespace {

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

bool FakePlatform::startSystemTool(const std::string& commandLine, WindowState state) {
    systemToolStarts.push_back({commandLine, state});
    awakeAtActions.push_back(awake());
    return systemToolsStart;
}

bool FakePlatform::failsNow(Call call) {
    const int n = ++calls_[call];
    if (!fault || fault->call != call || fault->nth != n) return false;
    ++faultsInjected;
    return true;
}

bool FakePlatform::startProcess(const std::string& commandLine, WindowState state) {
    processStarts.push_back({commandLine, state});
    if (failsNow(Call::StartProcess)) return false;
    return files.contains(commandLine);
}

std::int32_t FakePlatform::setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) {
    suspendCalls.push_back({hibernate, force, disableWakeEvent});
    awakeAtActions.push_back(awake());
    return suspendResult;
}

void FakePlatform::addKey(const std::string& path, std::uint32_t allowedAccess, std::uint32_t root) {
    keys_[{root, path}].allowedAccess = allowedAccess;
}

void FakePlatform::setValue(const std::string& path,
                            const std::string& name,
                            std::uint32_t type,
                            std::vector<std::uint8_t> data,
                            std::uint32_t root) {
    keys_[{root, path}].values[name] = Value{type, std::move(data)};
}

std::int32_t FakePlatform::regOpenKeyEx(
    std::uint32_t root, const std::string& subKey, std::uint32_t options, std::uint32_t access, RegKey& key) {
    std::int32_t status = kErrorSuccess;
    const auto it = keys_.find({root, subKey});
    if (failsNow(Call::RegOpen))
        status = fault->status;
    else if (it == keys_.end())
        status = kErrorFileNotFound;
    else if ((access & ~it->second.allowedAccess) != 0)
        status = kErrorAccessDenied;
    RegKey opened = 0;
    if (status == kErrorSuccess) {
        opened = nextKey_++;
        openKeys_[opened] = {root, subKey};
        key = opened;
    }
    opens.push_back({root, subKey, options, access, status, opened});
    return status;
}

std::int32_t FakePlatform::regQueryValueEx(
    RegKey key, const std::string& valueName, std::uint32_t& type, std::uint8_t* data, std::uint32_t& dataLength) {
    queries.push_back({key, valueName, dataLength});
    if (failsNow(Call::RegQuery)) {
        std::memset(data, 0xCC, dataLength);
        type = kRegSz;
        dataLength = fault->reportedLength;
        return fault->status;
    }
    const auto open = openKeys_.find(key);
    if (open == openKeys_.end()) return kErrorInvalidHandle;
    const Key& k = keys_.at(open->second);
    const auto it = k.values.find(valueName);
    if (it == k.values.end()) return kErrorFileNotFound;
    const Value& v = it->second;
    type = v.type;
    const auto size = static_cast<std::uint32_t>(v.data.size());
    if (size > dataLength) {
        dataLength = size;
        return kErrorMoreData;
    }
    if (size > 0) std::memcpy(data, v.data.data(), size);
    dataLength = size;
    return kErrorSuccess;
}

void FakePlatform::regCloseKey(RegKey key) {
    closes.push_back(key);
    openKeys_.erase(key);
}

int FakePlatform::successfulOpens() const {
    return static_cast<int>(std::count_if(opens.begin(), opens.end(), [](const RegOpen& o) { return o.key != 0; }));
}

bool FakePlatform::everyOpenedKeyClosedOnce() const {
    std::vector<RegKey> opened;
    for (const RegOpen& o : opens)
        if (o.key != 0) opened.push_back(o.key);
    std::vector<RegKey> closed = closes;
    std::sort(opened.begin(), opened.end());
    std::sort(closed.begin(), closed.end());
    return opened == closed;
}

bool FakePlatform::opened(const std::string& path) const {
    return std::any_of(opens.begin(), opens.end(), [&](const RegOpen& o) { return o.subKey == path; });
}

bool FakePlatform::fileExists(const std::string& path) {
    fileChecks.push_back(path);
    if (failsNow(Call::FileExists)) return false;
    return files.contains(path);
}

void FakePlatform::shellExecute(WindowId owner,
                                const std::string& operation,
                                const std::string& document,
                                const char* parameters,
                                const std::string& directory,
                                int showCommand) {
    shellCalls.push_back({owner,
                          operation,
                          document,
                          parameters ? std::optional<std::string>(parameters) : std::nullopt,
                          directory,
                          showCommand});
}

void FakePlatform::messageBox(const std::string& caption, const std::string& text) {
    messageBoxes.push_back({caption, text});
    if (whileMessageBoxOpen) whileMessageBoxOpen(text);
}

std::vector<std::uint8_t> textBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> textWithZero(const std::string& text) {
    std::vector<std::uint8_t> bytes = textBytes(text);
    bytes.push_back(0);
    return bytes;
}

}  // namespace tarvix::test
