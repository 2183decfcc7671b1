// One Tarvix.exe a user session. The first instance holds a named object in
// the session's namespace and serves a named pipe that only this user can
// open, from this machine only; a second start finds the object, hands its
// request over the pipe and ends. What a request may do is the core's
// (RemoteRequests); here only the bytes go from one process to the other.
//
// The pipe's protocol: one message a request, UTF-8, its lines "show",
// "status", "stoppen" or "start" followed by a line `when` ("in H:MM:SS" or
// "um HH:MM[:SS]") and a line `mode` (empty: the list's choice). The answer
// is one message: the exit code, a line feed, the text.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "remote_requests.hpp"

namespace tarvix::win {

class Shell;

// "Tarvix-<session id>-<SID>", the pipe's name after \\.\pipe\ and, with
// Local\ before it, the named object's (without the session id, which the
// namespace has already).
std::wstring pipeName();
std::wstring instanceObjectName();
// The pipe's security: full access for this user alone, nobody else.
std::wstring userOnlySddl();

// How long an instance may take to answer before it counts as hung.
inline constexpr DWORD kAnswerWithinMs = 2000;

class InstanceChannel {
public:
    enum class Claim { First, Second, Unavailable };

    InstanceChannel(Shell& shell, App& app);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Takes the session's named object, atomically; First also puts up the
    // pipe and serves it from a thread of its own, each request on the UI
    // thread through the shell.
    Claim claim();
    // This process's own request, in this instance.
    Reply handleHere(const Request& r);

private:
    struct Server;
    Shell& shell_;
    RemoteRequests remote_;
    HANDLE object_ = nullptr;
    std::unique_ptr<Server> server_;
    friend struct Server;
};

// The request's answer from the running instance; kExitNoInstance with a
// German text when none runs or none answers in time.
Reply askInstance(const Request& r);

// The request as the pipe carries it, and back.
std::string requestMessage(const Request& r);
Parsed parseRequestMessage(const std::string& message);

}  // namespace tarvix::win
