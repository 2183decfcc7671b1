// The words Tarvix.exe was started with, before any window: help, version and
// bad words are answered here, a question or a stop is handed to the running
// instance; output goes to the console the program was started from, or to
// its redirected handles, and a bad word without either to a box.
#pragma once

#include <optional>
#include <string>

#include "remote_requests.hpp"

namespace tarvix::win {

// The exit code when the process is done; nullopt when it goes on as an
// instance, or hands `request` (Show or Start) to one found later.
std::optional<int> answerWords(Request& request);

// The answer's text on standard output (code 0) or standard error; returns
// the code.
int report(const Reply& r);

// Writes UTF-8 text where the user who started the program sees it; false
// when there is no such place.
bool writeOut(const std::string& text, bool error);

}  // namespace tarvix::win
