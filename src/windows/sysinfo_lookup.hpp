// Finding the System Information tool through the registry of the local
// machine: the tool's own path first, since an installation may move it, then
// the folder of the shared tools with "\MSINFO32.EXE" appended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvix::win {

// Reads one registry value as text (system code page bytes). False, with
// KeyVal emptied, when the key cannot be opened for reading or the value not
// read; throws std::runtime_error for zero-length data. One trailing zero byte
// is cut; a REG_DWORD becomes its decimal digits; other types leave KeyVal as
// passed. The key is closed on every path.
bool GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName, const std::string& SubKeyRef, std::string& KeyVal);

// True when a plain file (not hidden, not system, not a directory) matches path.
bool fileExists(const std::string& path);

// The tool's command line, or nullopt when the lookup leads nowhere.
std::optional<std::string> sysInfoCommandLine();

}  // namespace tarvix::win
