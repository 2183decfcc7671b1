// A start of tarvix that hands its request to the instance already running in
// this session, over the session bus, and ends. A hung instance holds it up
// for about two seconds at most.
#pragma once

#include <string>
#include <vector>

#include "remote_requests.hpp"

namespace tarvix::freedesktop {

// How long an instance may take to answer before it counts as hung.
inline constexpr int kAnswerWithinMs = 2000;

// The request's answer from the running instance; kExitNoInstance with a
// German text when none runs or none answers. `start` waits for the user
// too, as a box of the instance's window may ask first.
Reply askInstance(const Request& r);

// Qt's own options (-reverse, -stylesheet x, --platform x, ...) left out of
// the program's arguments, which follow argv[0].
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace tarvix::freedesktop
