// Programs of this desktop found on PATH, as a shell without a shell would:
// absolute folders only, never the current one.
#pragma once

#include <string>
#include <string_view>

namespace tarvix::freedesktop {

// The full path of an executable file `name` in the first absolute folder of
// searchPath (folders separated by ':') that has one; empty when none does.
// Empty and relative entries are skipped: they would mean the current folder.
std::string findOnPath(std::string_view name, std::string_view searchPath);

// The first system information tool found on searchPath, as a command line
// (quoted when its path has blanks or quotes); empty when there is none.
std::string systemInfoCommand(std::string_view searchPath);

}  // namespace tarvix::freedesktop
