// What a test platform records of the program's requests in the program's own
// words (power actions, programs, links), and what it answers in place of the
// system. Shared by the core's fake and the shells' test platforms.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform.hpp"

namespace tarvix::test {

struct LinkOpen {
    WindowId owner;
    std::string url;
    bool operator==(const LinkOpen&) const = default;
};

struct RecordedRequests {
    // canPerform: every kind asked about; the answer by kind, Yes otherwise.
    std::vector<PowerKind> asked;
    std::map<PowerKind, Possible> possible;
    // perform: every kind handed over; the answer, Accepted unless set.
    std::vector<PowerKind> performed;
    Performed performAnswer = Performed::Accepted;
    // startProgram: every command line; whether it starts.
    std::vector<std::string> programStarts;
    bool programsStart = true;
    std::vector<LinkOpen> links;

    Possible answerCanPerform(PowerKind kind) {
        asked.push_back(kind);
        const auto it = possible.find(kind);
        return it == possible.end() ? Possible::Yes : it->second;
    }
    Performed answerPerform(PowerKind kind) {
        performed.push_back(kind);
        return performAnswer;
    }
    bool answerStartProgram(const std::string& commandLine) {
        programStarts.push_back(commandLine);
        return programsStart;
    }
    void recordLink(WindowId owner, const std::string& url) { links.push_back({owner, url}); }
};

inline const char* nameOf(PowerKind k) {
    switch (k) {
        case PowerKind::PowerOff:
            return "PowerOff";
        case PowerKind::Restart:
            return "Restart";
        case PowerKind::LogOff:
            return "LogOff";
        case PowerKind::Standby:
            return "Standby";
        case PowerKind::Hibernate:
            return "Hibernate";
        case PowerKind::Lock:
            return "Lock";
    }
    return "?";
}

}  // namespace tarvix::test

namespace tarvix {
// Readable failures in GoogleTest and Qt Test alike.
inline std::ostream& operator<<(std::ostream& os, PowerKind k) {
    return os << test::nameOf(k);
}
}  // namespace tarvix
