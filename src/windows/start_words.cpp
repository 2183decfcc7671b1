/*
 * Turns the process's command line into an exit code or a request for the rest of the start.
 * answerWords splits off the words, has parseArguments judge them, and sends help, version and
 * error texts through writeOut, with a message box when that returns false. Status and Stop go to
 * askInstance, and the reply comes back through report. Each write asks consoleOut for its handle
 * anew, but the parent's console is attached at most once.
 */
#include "start_words.hpp"

#include <windows.h>
#include <shellapi.h>

#include <string_view>
#include <vector>

#include "instance_channel.hpp"
#include "tarvix_version.h"
#include "text.hpp"

namespace tarvix::win {
namespace {

// True when the command line has anything after the program's name: only
// then is shell32 loaded to split it.
bool hasWords(std::wstring_view line) {
    std::size_t i = 0;
    // A quoted name ends at the next quote, so blanks inside it start no word: in "C:\My
    // Dir\Tarvix.exe" /? the scan goes on at the blank before /?. With no closing quote the whole
    // line is the name.
    if (!line.empty() && line[0] == L'"') {
        i = line.find(L'"', 1);
        i = i == std::wstring_view::npos ? line.size() : i + 1;
    } else {
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
    }
    for (; i < line.size(); ++i)
        if (line[i] != L' ' && line[i] != L'\t') return true;
    return false;
}

std::vector<std::string> words() {
    std::vector<std::string> out;
    const wchar_t* line = GetCommandLineW();
    if (!line || !hasWords(line)) return out;
    int n = 0;
    wchar_t** argv = CommandLineToArgvW(line, &n);
    if (!argv) return out;
    // argv[0] is the program's name, so the words start at 1.
    for (int i = 1; i < n; ++i) out.push_back(narrow(argv[i]));
    // The array and its strings are one block, freed by this one call; out holds its own converted
    // strings by then.
    LocalFree(argv);
    return out;
}

HANDLE consoleOut(bool error) {
    HANDLE h = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    // A handle the process already has, as with output redirected to a file, goes before attaching
    // to a console.
    if (h && h != INVALID_HANDLE_VALUE) return h;
    // Runs once for both output and error, and a failure is kept too: later writes do not try to
    // attach again.
    static HANDLE attached = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
        return CreateFileW(L"CONOUT$",
                           GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr,
                           OPEN_EXISTING,
                           0,
                           nullptr);
    }();
    return attached;
}

}  // namespace

bool writeOut(const std::string& text, bool error) {
    HANDLE h = consoleOut(error);
    if (!h || h == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    DWORD written = 0;
    // Succeeds for console handles alone, which tells a console from a file or pipe; those get the
    // UTF-8 bytes as they are.
    if (GetConsoleMode(h, &mode)) {
        // A console shows UTF-16 whatever its code page.
        const std::wstring w = widen(text);
        return WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr) != 0;
    }
    return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

int report(const Reply& r) {
    // A failed write changes nothing here: no box is shown and the caller still gets the code.
    if (!r.text.empty()) writeOut(r.text + "\n", r.code != kExitDone);
    return r.code;
}

std::optional<int> answerWords(Request& request) {
    const std::vector<std::string> args = words();
    if (args.empty()) return std::nullopt;
    const Parsed p = parseArguments(args, Syntax{true});
    if (!p.request) {
        const std::string text = "Tarvix: " + p.error + "\n„Tarvix.exe /?“ nennt die möglichen Argumente.\n";
        if (!writeOut(text, true))
            MessageBoxW(nullptr,
                        widen(p.error + "\n\n" + usageText("Tarvix.exe", true)).c_str(),
                        L"" TARVIX_TITLE,
                        MB_OK | MB_ICONWARNING);
        return kExitBadWords;
    }
    // Filled before the switch, so that Show and Start reach the caller along with nullopt.
    // Without any words the caller's request stays as it was passed.
    request = *p.request;
    switch (request.kind) {
        case Request::Kind::Help:
            if (!writeOut(usageText("Tarvix.exe", true), false))
                MessageBoxW(nullptr,
                            widen(usageText("Tarvix.exe", true)).c_str(),
                            L"" TARVIX_TITLE,
                            MB_OK | MB_ICONINFORMATION);
            return kExitDone;
        case Request::Kind::Version:
            if (!writeOut(versionText(), false))
                MessageBoxW(nullptr, widen(versionText()).c_str(), L"" TARVIX_TITLE, MB_OK | MB_ICONINFORMATION);
            return kExitDone;
        case Request::Kind::Status:
        case Request::Kind::Stop:
            return report(askInstance(request));
        case Request::Kind::Show:
        case Request::Kind::Start:
            break;
    }
    return std::nullopt;
}

}  // namespace tarvix::win
