/*
 * Finds tools by walking a list of folders and testing each candidate on disk. Each preferred tool
 * is sought through the whole list before the next, so preference outranks folder order.
 */
#include "programs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "command_words.hpp"

namespace tarvix::freedesktop {
namespace {

// Preferred first: the desktops' own tools after the one closest to msinfo32.
constexpr std::string_view kSystemInfoTools[] = {
    "hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor"};

}  // namespace

std::string findOnPath(std::string_view name, std::string_view searchPath) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    std::size_t begin = 0;
    // For "/bin:/usr" (length 9) the entries end at 4 and 9; begin then becomes 10 and the loop
    // stops.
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
        // Folders often carry the execute bit too, hence the test for a regular file; stat()
        // follows links, so a link to a program counts.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string systemInfoCommand(std::string_view searchPath) {
    for (std::string_view tool : kSystemInfoTools) {
        const std::string path = findOnPath(tool, searchPath);
        if (!path.empty()) return quoteWord(path);
    }
    return {};
}

}  // namespace tarvix::freedesktop
