// Quoting the program of a registry command line so that no shorter prefix of
// an unquoted path with blanks can run instead.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_line.hpp"

namespace tarvix::win {
namespace {

// The disk is never touched: each case lists the paths that exist, and the function learns of them
// only through the predicate it is given.
TEST(QuoteProgramPath, QuotesTheWholePathOrTheLongestProgramPrefix) {
    const std::string tool = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe";
    struct Case {
        const char* name;
        std::string commandLine;
        // Matched exactly, case included, so the case with X.EXE has to list that spelling.
        std::set<std::string> files;
        // No value means the line is refused; a line that needs no quoting comes back as it was,
        // even when this set is empty.
        std::optional<std::string> result;
    };
    // For C:\Program Files\x.exe /a with both C:\Program and the full path present, the closing
    // quote goes after x.exe and the rest, blank included, follows unaltered. With C:\Program
    // alone the answer is a refusal, not a quoted C:\Program.
    const std::vector<Case> cases = {
        {"without blanks unchanged", "C:\\Windows\\System32\\msinfo32.exe", {}, "C:\\Windows\\System32\\msinfo32.exe"},
        {"already quoted unchanged", "\"" + tool + "\" /nfo x", {}, "\"" + tool + "\" /nfo x"},
        {"whole path with blanks", tool, {tool}, "\"" + tool + "\""},
        {"path and arguments", tool + " /report out.txt", {tool}, "\"" + tool + "\" /report out.txt"},
        {"argument after two blanks", tool + "  /a", {tool}, "\"" + tool + "\"  /a"},
        {"argument after a tab", tool + "\t/a", {tool}, "\"" + tool + "\"\t/a"},
        {"the longest file wins",
         "C:\\Program Files\\x.exe /a",
         {"C:\\Program", "C:\\Program Files\\x.exe"},
         "\"C:\\Program Files\\x.exe\" /a"},
        {"a shorter prefix that is no program never runs",
         "C:\\Program Files\\x.exe /a",
         {"C:\\Program"},
         std::nullopt},
        {"a missing program with a planted prefix", tool, {"C:\\Program"}, std::nullopt},
        {"the program's extension in any case",
         "C:\\Program Files\\X.EXE /a",
         {"C:\\Program Files\\X.EXE"},
         "\"C:\\Program Files\\X.EXE\" /a"},
        {"no file named", tool, {}, std::nullopt},
        {"leading blanks dropped", "  " + tool, {tool}, "\"" + tool + "\""},
        {"empty", "", {}, std::nullopt},
        {"blanks only", "   ", {"   "}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto isFile = [&](const std::string& p) { return c.files.contains(p); };
        // The name is printed on failure, since the loop gives every case the same source line.
        EXPECT_EQ(quoteProgramPath(c.commandLine, isFile), c.result) << c.name;
    }
}

}  // namespace
}  // namespace tarvix::win
