// Making a command line from the registry safe to hand to CreateProcess: an
// unquoted path with blanks would otherwise let a shorter prefix of it run
// ("C:\Program.exe" for "C:\Program Files\...").
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tarvix::win {

// Already quoted, or without blanks: unchanged. Otherwise the whole text, if it
// names an existing file, is quoted. Failing that, the longest prefix that ends
// before a blank, ends in ".exe" and names an existing file is quoted and the
// rest kept as its arguments: a planted "C:\Program" never passes for the
// program. Nothing fits: nullopt, start nothing.
std::optional<std::string> quoteProgramPath(const std::string& commandLine,
                                            const std::function<bool(const std::string&)>& isFile);

}  // namespace tarvix::win
