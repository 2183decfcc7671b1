#include "sysinfo_lookup.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "win32_handles.hpp"

namespace tarvix::win {
namespace {

constexpr std::uint32_t kHkeyLocalMachine = 0x80000002u;
constexpr const char* kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSysInfoValue = "PATH";
constexpr const char* kSysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kSysInfoLocationValue = "MSINFO";
constexpr const char* kSysInfoFile = "\\MSINFO32.EXE";
constexpr DWORD kValueBuffer = 1024;

// The root keys are 32-bit handle values that the system sign-extends on
// 64-bit builds, as HKEY_LOCAL_MACHINE itself is defined.
HKEY toHkey(std::uint32_t root) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

// Closes an opened key however the lookup ends.
class OpenKey {
public:
    explicit OpenKey(HKEY key) : key_(key) {}
    ~OpenKey() { RegCloseKey(key_); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

private:
    HKEY key_;
};

// The number of the bytes, least significant first, in decimal digits.
std::string dwordText(const std::string& bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return std::to_string(v & 0xFFFFFFFFu);
}

}  // namespace

bool GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName, const std::string& SubKeyRef, std::string& KeyVal) {
    HKEY hKey = nullptr;
    // Read access is all a lookup needs; asking for more fails on every standard account.
    if (RegOpenKeyExA(toHkey(KeyRoot), KeyName.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    const OpenKey closer(hKey);

    std::array<BYTE, kValueBuffer> buffer{};
    DWORD length = kValueBuffer;
    DWORD type = 0;
    if (RegQueryValueExA(hKey, SubKeyRef.c_str(), nullptr, &type, buffer.data(), &length) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    if (length == 0) throw std::runtime_error("registry value without data");
    length = std::min(length, kValueBuffer);
    // Only the one trailing zero byte goes, for every type.
    const std::size_t n = buffer[length - 1] == 0 ? length - 1 : length;
    const std::string text(reinterpret_cast<const char*>(buffer.data()), n);
    if (type == REG_SZ)
        KeyVal = text;
    else if (type == REG_DWORD)
        KeyVal = dwordText(text);
    return true;
}

bool fileExists(const std::string& path) {
    WIN32_FIND_DATAA fd{};
    const UniqueFind search(FindFirstFileA(path.c_str(), &fd));
    if (!search) return false;
    constexpr DWORD kSpecial = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    do {
        if (!(fd.dwFileAttributes & kSpecial)) return true;
    } while (FindNextFileA(search.get(), &fd));
    return false;
}

std::optional<std::string> sysInfoCommandLine() {
    std::string path;
    // A path from the first key is the command line as it stands, unchecked.
    if (GetKeyValue(kHkeyLocalMachine, kSysInfoKey, kSysInfoValue, path)) return path;
    if (!GetKeyValue(kHkeyLocalMachine, kSysInfoLocationKey, kSysInfoLocationValue, path)) return std::nullopt;
    if (!fileExists(path + kSysInfoFile)) return std::nullopt;
    return path + kSysInfoFile;
}

}  // namespace tarvix::win
