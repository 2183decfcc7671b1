#include "command_words.hpp"

namespace tarvix::freedesktop {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::vector<std::string>> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // also true for a word that is only "" so far
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    if (words.empty()) return std::nullopt;
    return words;
}

std::string quoteWord(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word)
        if (isBlank(c) || c == '\'' || c == '"') plain = false;
    if (plain) return word;
    // Inside single quotes only the single quote itself needs care: it is
    // closed, given in double quotes, and opened again.
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\"'\"'";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace tarvix::freedesktop
