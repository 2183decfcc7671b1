/*
 * Answers the platform's operations from the fields a test has set and records the calls in lists
 * the test can inspect. Where an optional field is unset, the availability query, the clocks and
 * the system directory fall through to the real WindowsPlatform. An operation told to throw does
 * so before it is recorded, so it leaves no entry.
 */
#include "test_platform.hpp"

#include <stdexcept>

#include "text.hpp"

namespace tarvix::test {

void TestPlatform::throwIfAsked(const char* operation) const {
    if (throwIn == operation) throw std::runtime_error(std::string(operation) + " failed");
}

Possible TestPlatform::canPerform(PowerKind kind) {
    asked.push_back(kind);
    return possible ? *possible : WindowsPlatform::canPerform(kind);
}

// The launch is recorded before its outcome is known, so refused starts appear in the list too.
// Without toolFolder, an empty path means refusal.
Performed TestPlatform::startSystemTool(const std::string& commandLine, WindowState state) {
    throwIfAsked("startSystemTool");
    const std::string path = win::narrow(systemToolPath(commandLine));
    launches.push_back({commandLine, state, true, path});
    if (toolFolder) return WindowsPlatform::startSystemTool(commandLine, state);
    return !path.empty() && systemToolsStart ? Performed::Accepted : Performed::Refused;
}

std::wstring TestPlatform::systemDirectory() const {
    return toolFolder ? *toolFolder : WindowsPlatform::systemDirectory();
}

bool TestPlatform::startProcess(const std::string& commandLine, WindowState state) {
    // What CreateProcessA would find: the quoted program, or the first token.
    auto line = processLine(commandLine);
    if (line) {
        // For "C:\x.exe" /q the closing quote is at index 9, so 8 characters from index 1 give
        // C:\x.exe. Unquoted, the program ends at the first blank or tab.
        const bool quoted = line->front() == '"';
        const std::string program =
            quoted ? line->substr(1, line->find('"', 1) - 1) : line->substr(0, line->find_first_of(" \t"));
        if (!isProgramFile(program)) line.reset();
    }
    // A refused line is recorded as well, with an empty wouldStart.
    launches.push_back({commandLine, state, false, line.value_or("")});
    return line.has_value();
}

std::int32_t TestPlatform::setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) {
    suspends.push_back({hibernate, force, disableWakeEvent});
    return suspendResult;
}

void TestPlatform::shellExecute(WindowId owner,
                                const std::string& operation,
                                const std::string& document,
                                const char* parameters,
                                const std::string& directory,
                                int showCommand) {
    throwIfAsked("shellExecute");
    opens.push_back({windowOf(owner), operation, document, parameters == nullptr, directory, showCommand});
}

LocalDateTime TestPlatform::localNow() {
    return now ? *now : WindowsPlatform::localNow();
}

std::int64_t TestPlatform::monotonicMs() {
    return ms ? *ms : WindowsPlatform::monotonicMs();
}

}  // namespace tarvix::test
