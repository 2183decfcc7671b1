// The registry that the About window's system information launcher reads,
// answered from this desktop: the key "SOFTWARE\Microsoft\Shared Tools\MSINFO"
// of HKEY_LOCAL_MACHINE exists while a system information tool is on PATH, and
// its text value "PATH" names that tool. No other key exists, and none can be
// opened for writing. Each open takes a fresh look at PATH.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform.hpp"

namespace tarvix::linux {

constexpr std::int32_t kErrorFileNotFound = 2;
constexpr std::int32_t kErrorAccessDenied = 5;
constexpr std::int32_t kErrorInvalidHandle = 6;
constexpr std::int32_t kErrorMoreData = 234;

// The full path of an executable file `name` in the first absolute folder of
// searchPath (folders separated by ':') that has one; empty when none does.
// Empty and relative entries are skipped: they would mean the current folder.
std::string findOnPath(std::string_view name, std::string_view searchPath);

// The first system information tool found on searchPath, as a command line
// (quoted when its path has blanks or quotes); empty when there is none.
std::string systemInfoCommand(std::string_view searchPath);

class RegistryView {
public:
    std::int32_t open(
        std::uint32_t root, const std::string& subKey, std::uint32_t options, std::uint32_t access, RegKey& key);
    std::int32_t query(
        RegKey key, const std::string& valueName, std::uint32_t& type, std::uint8_t* data, std::uint32_t& dataLength);
    void close(RegKey key);
    std::size_t openKeys() const { return open_.size(); }

private:
    struct OpenKey {
        std::string_view valueName;
        std::string data;  // as stored: the text with its terminating zero
    };
    std::map<RegKey, OpenKey> open_;
    RegKey next_ = 0x100;
};

}  // namespace tarvix::linux
