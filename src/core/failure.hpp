// What the program tells the user when a shell fails in a way no handler
// expects, and how it ends then. Both shells catch every failure at their
// event boundary, hide their windows, show the one text and end.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace tarvix {

enum class Failure { WindowNotCreated, Unexpected };

constexpr std::string_view failureText(Failure f) {
    return f == Failure::WindowNotCreated
               ? "Ein Fenster von Tarvix konnte nicht geöffnet werden. Das Programm wird beendet."
               : "In Tarvix ist ein unerwarteter Fehler aufgetreten. Das Programm wird beendet.";
}

// The exit code of a program ended by a failure.
inline constexpr int kFailedExitCode = 1;

// Runs one event of a shell at its boundary: nothing once the shell has
// failed, and an exception that leaves run goes to fail, never on into the
// toolkit's event loop. fail must not throw.
template <class Run, class Fail>
void atBoundary(bool failed, Run&& run, Fail&& fail) noexcept {
    if (failed) return;
    try {
        run();
    } catch (...) {
        fail(std::current_exception());
    }
}

// A shell that fails, once: what its windows show can no longer be trusted, so
// they go out of sight at once (hide; they are destroyed with the shell, not
// under a handler that may still run), the user reads the one text (tell), and
// the program ends (end). If hiding or telling throws, the exit code alone
// tells.
template <class Hide, class Tell, class End>
void failOnce(bool& failed, Hide&& hide, Tell&& tell, End&& end) noexcept {
    if (std::exchange(failed, true)) return;
    try {
        hide();
        tell();
    } catch (...) {
    }
    end();
}

}  // namespace tarvix
