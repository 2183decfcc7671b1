/*
 * Finds where the program ends in an unquoted command line by trying ever shorter prefixes against
 * isFile, and quotes that part.
 */
#include "command_line.hpp"

#include <cctype>

namespace tarvix::win {
namespace {

bool endsWithExe(const std::string& s) {
    // Otherwise size() - 4 would wrap.
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".exe";
}

}  // namespace

std::optional<std::string> quoteProgramPath(const std::string& commandLine,
                                            const std::function<bool(const std::string&)>& isFile) {
    const auto first = commandLine.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string line = commandLine.substr(first);
    if (line.front() == '"' || line.find_first_of(" \t") == std::string::npos) return line;
    if (isFile(line)) return "\"" + line + "\"";
    // For C:\My App\run.exe -q x the prefix up to -q fails, then the one up to run.exe fits,
    // giving "C:\My App\run.exe" -q x.
    for (std::size_t end = line.find_last_of(" \t"); end != std::string::npos && end > 0;
         end = line.find_last_of(" \t", end - 1)) {
        const std::string program = line.substr(0, end);
        if (endsWithExe(program) && isFile(program)) return "\"" + program + "\"" + line.substr(end);
    }
    return std::nullopt;
}

}  // namespace tarvix::win
