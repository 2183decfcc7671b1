/*
 * Answers registry open, query and close calls from a fixed table and the PATH environment
 * variable. open() matches the key's name, has the table's function work out the text, and keeps
 * the result in open_ under a new handle. query() reads only that kept copy, so its answer stays
 * the same until close() drops it, whatever happens to PATH meanwhile. The text comes from
 * systemInfoCommand(), which runs findOnPath() once for each tool until one is found.
 */
#include "registry_view.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "command_words.hpp"

namespace tarvix::linux {
namespace {

// Preferred first: the desktops' own tools after the one closest to msinfo32.
constexpr std::string_view kSystemInfoTools[] = {
    "hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor"};

// Rights beyond reading; this view grants none of them.
constexpr std::uint32_t kWriteRights = 0x0002u         // KEY_SET_VALUE
                                       | 0x0004u       // KEY_CREATE_SUB_KEY
                                       | 0x0020u       // KEY_CREATE_LINK
                                       | 0x10000u      // DELETE
                                       | 0x40000u      // WRITE_DAC
                                       | 0x80000u      // WRITE_OWNER
                                       | 0x10000000u   // GENERIC_ALL
                                       | 0x40000000u;  // GENERIC_WRITE

struct ViewValue {
    // Both views point at string literals in kValues, so the name that an open handle borrows
    // outlives the handle.
    std::string_view key;
    std::string_view name;
    std::string (*text)(std::string_view searchPath);  // empty: the key is absent
};

constexpr ViewValue kValues[] = {
    {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", &systemInfoCommand},
};

// Registry names compare without regard to case.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string currentPath() {
    const char* p = std::getenv("PATH");
    // getenv gives null when the variable is unset, and a std::string must not be made from null.
    return p ? p : "";
}

}  // namespace

std::string findOnPath(std::string_view name, std::string_view searchPath) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    std::size_t begin = 0;
    // "/usr/bin:/bin" takes begin from 0 to 9 and then to 14, past the size of 13, which ends the
    // loop. begin moves on before the skip below, or a skipped entry would be looked at for ever.
    while (begin <= searchPath.size()) {
        std::size_t end = searchPath.find(':', begin);
        if (end == std::string_view::npos) end = searchPath.size();
        const std::string_view dir = searchPath.substr(begin, end - begin);
        begin = end + 1;
        if (dir.empty() || dir.front() != '/') continue;
        std::string candidate(dir);
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        struct stat st {};
        // A folder can carry the execute right too, so only a regular file counts.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string systemInfoCommand(std::string_view searchPath) {
    // Preference goes before folder order: hardinfo in the last folder wins over kinfocenter in
    // the first.
    for (std::string_view tool : kSystemInfoTools) {
        const std::string path = findOnPath(tool, searchPath);
        if (!path.empty()) return quoteWord(path);
    }
    return {};
}

std::int32_t RegistryView::open(
    std::uint32_t root, const std::string& subKey, std::uint32_t /*options*/, std::uint32_t access, RegKey& key) {
    key = 0;
    if (root != kHkeyLocalMachine) return kErrorFileNotFound;
    for (const ViewValue& v : kValues) {
        if (!sameName(subKey, v.key)) continue;
        std::string text = v.text(currentPath());
        if (text.empty()) return kErrorFileNotFound;
        // Asked after the text is known, so without a tool even a request to write hears that the
        // key is absent.
        if (access & kWriteRights) return kErrorAccessDenied;
        text.push_back('\0');
        key = next_++;
        open_[key] = OpenKey{v.name, std::move(text)};
        return kErrorSuccess;
    }
    return kErrorFileNotFound;
}

std::int32_t RegistryView::query(
    RegKey key, const std::string& valueName, std::uint32_t& type, std::uint8_t* data, std::uint32_t& dataLength) {
    const auto it = open_.find(key);
    if (it == open_.end()) return kErrorInvalidHandle;
    if (!sameName(valueName, it->second.valueName)) return kErrorFileNotFound;
    const std::string& bytes = it->second.data;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    type = kRegSz;
    // dataLength is the room on entry and the size on return. "/usr/bin/hardinfo" is 17 characters
    // and its zero, 18 bytes: with room for 10 nothing is copied and 18 comes back with
    // kErrorMoreData. With null data only the size is told.
    if (data && dataLength < size) {
        dataLength = size;
        return kErrorMoreData;
    }
    if (data) std::memcpy(data, bytes.data(), size);
    dataLength = size;
    return kErrorSuccess;
}

void RegistryView::close(RegKey key) {
    open_.erase(key);
}

}  // namespace tarvix::linux
