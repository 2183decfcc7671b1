// A command line as the words of a program start, with no shell in between:
// blanks separate words, single or double quotes keep blanks inside one, and
// nothing else has a meaning (no variables, no globbing, no escapes).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvix::freedesktop {

// The words of the line; nullopt when a quote is left open or no word is there.
std::optional<std::vector<std::string>> splitCommandLine(const std::string& line);

// A word that splitCommandLine gives back unchanged as one word.
std::string quoteWord(const std::string& word);

}  // namespace tarvix::freedesktop
