// What the program tells the user when a shell fails in a way no handler
// expects, and how it ends then. Both shells catch every failure at their
// event boundary, hide their windows, show the one text and end.
#pragma once

#include <string_view>

namespace tarvix {

enum class Failure { WindowNotCreated, Unexpected };

constexpr std::string_view failureText(Failure f) {
    return f == Failure::WindowNotCreated
               ? "Ein Fenster von Tarvix konnte nicht geöffnet werden. Das Programm wird beendet."
               : "In Tarvix ist ein unerwarteter Fehler aufgetreten. Das Programm wird beendet.";
}

// The exit code of a program ended by a failure.
inline constexpr int kFailedExitCode = 1;

}  // namespace tarvix
