// The words of the command line, the same on both programs: what a start asks
// of the running instance (or of a new one), read from its arguments. Reading
// decides nothing about the run; RemoteRequests does that.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvix {

// The exit codes of the command line.
enum ExitCode : int {
    kExitDone = 0,       // done, or a run waits
    kExitNothing = 1,    // refused, or no run waits
    kExitBadWords = 2,   // bad or unknown arguments
    kExitNoInstance = 3  // no instance runs, or none answers
};

struct Request {
    enum class Kind { Show, Status, Stop, Start, Help, Version };
    Kind kind = Kind::Show;
    // Start only: a countdown ("--in") or a clock time ("--um"), its fields.
    bool countdown = true;
    int hours = 0, minutes = 0, seconds = 0;
    // One of the mode list's names; empty: the list's own choice.
    std::string mode;
};

struct Syntax {
    // Tarvix.exe also takes each word with "/" ("/status", "/in 0:30:00", "/?").
    bool slashForms = false;
};

struct Parsed {
    std::optional<Request> request;  // nullopt: error says why
    std::string error;               // German, names the argument
};

// args without the program's name.
Parsed parseArguments(std::span<const std::string> args, Syntax syntax = {});

// The control channel's Start(mode, when): `when` is "in H:MM:SS" or
// "um HH:MM[:SS]", `mode` one of the list's names or empty. The same checks
// and messages as the command line's "--in", "--um" and "--modus".
Parsed parseStartCall(const std::string& mode, const std::string& when);

// "H:MM:SS" of a countdown, "HH:MM" or "HH:MM:SS" of a clock time; false when
// the text is not one or a field is out of the entry fields' range.
bool parseDuration(std::string_view text, int& h, int& m, int& s);
bool parseClockTime(std::string_view text, int& h, int& m, int& s);

// What --help prints, for the program called `program`, its words with "/"
// where slashForms; the manual page says the same.
std::string usageText(std::string_view program = "tarvix", bool slashForms = false);
// What --version prints.
std::string versionText();

}  // namespace tarvix
