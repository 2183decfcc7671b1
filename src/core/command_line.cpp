#include "command_line.hpp"

namespace tarvix {

std::optional<std::string> quoteProgramPath(const std::string& commandLine,
                                            const std::function<bool(const std::string&)>& isFile) {
    const auto first = commandLine.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string line = commandLine.substr(first);
    if (line.front() == '"' || line.find_first_of(" \t") == std::string::npos) return line;
    if (isFile(line)) return "\"" + line + "\"";
    for (std::size_t end = line.find_last_of(" \t"); end != std::string::npos && end > 0;
         end = line.find_last_of(" \t", end - 1)) {
        const std::string program = line.substr(0, end);
        if (isFile(program)) return "\"" + program + "\"" + line.substr(end);
    }
    return std::nullopt;
}

}  // namespace tarvix
