// The Windows platform's own decisions on real files: which file counts as
// there, and which program a command line may start. Only harmless programs
// (a copy of cmd.exe that exits at once) are ever started here.
#include <gtest/gtest.h>

#include <fstream>

#include "harness.hpp"
#include "test_platform.hpp"
#include "sysinfo_lookup.hpp"
#include "windows_platform.hpp"

namespace tarvix::test {
namespace {

// What a crashed earlier run left in a folder of the same name (Wine hands out
// the same process ids again), and the folder: the files of its top level.
void removeLeftovers(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring path = folder + L"\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

// A temporary folder with files in it, removed with them.
class Folder {
public:
    Folder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "tarvix-platform-" + std::to_string(GetCurrentProcessId());
        wchar_t wide[MAX_PATH];
        GetTempPathW(MAX_PATH, wide);
        removeLeftovers(std::wstring(wide) + L"tarvix-platform-" + std::to_wstring(GetCurrentProcessId()));
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~Folder() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            // A program started from here may still be on its way out.
            for (int tries = 0; tries < 50 && GetFileAttributesA(it->c_str()) != INVALID_FILE_ATTRIBUTES; ++tries) {
                if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
                if (GetFileAttributesA(it->c_str()) != INVALID_FILE_ATTRIBUTES) Sleep(100);
            }
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        const std::string p = path_ + "\\" + name;
        std::ofstream(p) << "MZ";
        SetFileAttributesA(p.c_str(), attributes);
        made_.push_back(p);
        return p;
    }
    std::string directory(const std::string& name) {
        const std::string p = path_ + "\\" + name;
        CreateDirectoryA(p.c_str(), nullptr);
        made_.push_back(p);
        return p;
    }
    // A copy of the system's cmd.exe: a program that can run and does no harm.
    std::string harmlessProgram(const std::string& name) {
        char system[MAX_PATH];
        GetSystemDirectoryA(system, MAX_PATH);
        const std::string p = path_ + "\\" + name;
        CopyFileA((std::string(system) + "\\cmd.exe").c_str(), p.c_str(), FALSE);
        made_.push_back(p);
        return p;
    }

private:
    std::string path_;
    std::vector<std::string> made_;
};

struct FileCase {
    const char* name;
    DWORD attributes;  // 0: a directory; ~0: nothing at all
    bool matches;
};

TEST(FileTest, MatchesPlainFilesButNotHiddenOrSystemFilesOrDirectories) {
    const FileCase cases[] = {
        {"plain.exe", FILE_ATTRIBUTE_NORMAL, true},
        {"readonly.exe", FILE_ATTRIBUTE_READONLY, true},
        {"archive.exe", FILE_ATTRIBUTE_ARCHIVE, true},
        {"hidden.exe", FILE_ATTRIBUTE_HIDDEN, false},
        {"system.exe", FILE_ATTRIBUTE_SYSTEM, false},
        {"folder.exe", 0, false},
        {"missing.exe", ~DWORD{0}, false},
    };
    Folder folder;
    for (const FileCase& c : cases) {
        const std::string path = folder.path() + "\\" + c.name;
        if (c.attributes == 0)
            folder.directory(c.name);
        else if (c.attributes != ~DWORD{0})
            folder.file(c.name, c.attributes);
        EXPECT_EQ(win::fileExists(path), c.matches) << c.name;
    }
}

TEST(FileTest, AWildcardMatchesWhenAnyPlainFileFits) {
    Folder folder;
    folder.file("a-hidden.exe", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(win::fileExists(folder.path() + "\\a-*.exe"));
    folder.file("a-plain.exe");
    EXPECT_TRUE(win::fileExists(folder.path() + "\\a-*.exe"));
}

TEST(SystemTools, StartFromTheSystemDirectoryAndNowhereElse) {
    Folder folder;
    folder.harmlessProgram("tarvix-planted.exe");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(folder.path().c_str());
    win::WindowsPlatform platform;

    using win::WindowState;
    EXPECT_EQ(platform.startSystemTool("tarvix-planted.exe /c exit", WindowState::Hidden), Performed::Refused)
        << "the usual search would have found it in the current directory";
    EXPECT_EQ(platform.startSystemTool(folder.path() + "\\tarvix-planted.exe /c exit", WindowState::Hidden),
              Performed::Refused);
    EXPECT_EQ(platform.startSystemTool("..\\cmd.exe /c exit", WindowState::Hidden), Performed::Refused);
    EXPECT_EQ(platform.startSystemTool("cmd.exe /c exit", WindowState::Hidden), Performed::Accepted);
    EXPECT_EQ(platform.startSystemTool("cmd.exe /c exit 1190", WindowState::Hidden), Performed::Refused)
        << "the tool's exit code is its answer";
    SetCurrentDirectoryA(previous);
}

TEST(RegistryCommandLines, ReachCreateProcessWithTheirProgramQuoted) {
    Folder folder;
    folder.file("Program.exe");  // planted: must never pass for the program below
    folder.directory("Program Files");
    const std::string tool = folder.file("Program Files\\tool.exe");
    const std::string base = folder.path();

    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {tool + " /x", "\"" + tool + "\" /x"},
        {tool, "\"" + tool + "\""},
        {base + "\\Program Files\\tool",
         "\"" + base + "\\Program Files\\tool\""},       // ".exe" found as CreateProcess would
        {"\"" + tool + "\" /x", "\"" + tool + "\" /x"},  // already quoted
        {base + "\\Program Files\\missing.exe /x", std::nullopt},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(win::WindowsPlatform::processLine(line), expected) << line;
}

TEST(RegistryCommandLines, StartWhenTheyNameAProgramAndFailOtherwise) {
    Folder folder;
    folder.directory("with blank");
    const std::string program = folder.harmlessProgram("with blank\\tool.exe");
    win::WindowsPlatform platform;
    EXPECT_TRUE(platform.startProgram(program + " /c exit"));
    EXPECT_FALSE(platform.startProgram(folder.path() + "\\missing.exe"));
    EXPECT_FALSE(platform.startProgram(""));
}

// A harmless program in a folder whose name only UTF-16 holds: it runs, and
// leaves its mark there, only when the shell gets document, parameters and
// folder with all their characters.
TEST(ShellOpen, HandsTheShellItsTextWithAllItsCharacters) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tarvix-Prüfung-ÄÖÜß-" + std::to_wstring(GetCurrentProcessId());
    removeLeftovers(folder);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = folder + L"\\Öffner.exe";
    ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\cmd.exe").c_str(), program.c_str(), FALSE));
    const std::wstring mark = folder + L"\\Märke.txt";

    win::WindowsPlatform platform;
    platform.shellExecute(WindowId::About, "open", utf8(program), "/c echo ok>Märke.txt", utf8(folder), SW_HIDE);
    const ULONGLONG end = GetTickCount64() + 10000;
    while (GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < end) Sleep(50);
    EXPECT_NE(GetFileAttributesW(mark.c_str()), INVALID_FILE_ATTRIBUTES);

    // The program may still be on its way out.
    for (int tries = 0; tries < 50; ++tries) {
        DeleteFileW(mark.c_str());
        DeleteFileW(program.c_str());
        if (RemoveDirectoryW(folder.c_str())) break;
        Sleep(100);
    }
}

// The Windows power table as it has always been: command lines of the system
// directory and their window states, or SetSuspendState's flags.
TEST(PowerRows, HoldEachKindsCommandLineOrSuspension) {
    struct Row {
        PowerKind kind;
        std::string commandLine;  // empty: a suspension
        win::WindowState state;
        std::int32_t hibernate;
    };
    const Row expected[] = {
        {PowerKind::PowerOff, "shutdown.exe -s -t 0", win::WindowState::MinimizedFocus, 0},
        {PowerKind::Restart, "shutdown.exe -r -t 0", win::WindowState::MinimizedFocus, 0},
        {PowerKind::LogOff, "shutdown.exe -l", win::WindowState::MinimizedFocus, 0},
        {PowerKind::Standby, "", win::WindowState::Hidden, 0},
        {PowerKind::Hibernate, "", win::WindowState::Hidden, 1},
        {PowerKind::Lock, "rundll32.exe user32.dll,LockWorkStation", win::WindowState::Hidden, 0},
    };
    ASSERT_EQ(win::powerRows().size(), std::size(expected));
    for (const Row& e : expected) {
        ASSERT_NE(win::powerRow(e.kind), nullptr);
        const win::PowerRow& r = *win::powerRow(e.kind);
        EXPECT_EQ(r.kind, e.kind);
        EXPECT_EQ(r.commandLine ? std::string(r.commandLine) : std::string(), e.commandLine);
        if (!e.commandLine.empty()) {
            EXPECT_EQ(static_cast<int>(r.state), static_cast<int>(e.state));
        }
        EXPECT_EQ(r.hibernate, e.hibernate);
        EXPECT_EQ(r.force, e.commandLine.empty());
        EXPECT_FALSE(r.disableWakeEvent);
    }
    EXPECT_EQ(static_cast<int>(win::WindowState::Hidden), 0);
    EXPECT_EQ(static_cast<int>(win::WindowState::NormalFocus), 1);
    EXPECT_EQ(static_cast<int>(win::WindowState::MinimizedFocus), 2);
}

// A kind the table has no row for is no shutdown in disguise: refused, and
// nothing starts or suspends.
TEST(PowerRows, AKindWithoutARowIsRefusedNeverAnotherRowsAction) {
    const auto unknown = static_cast<PowerKind>(99);
    EXPECT_EQ(win::powerRow(unknown), nullptr);
    TestPlatform platform;
    platform.possible.reset();
    EXPECT_EQ(platform.canPerform(unknown), Possible::No);
    EXPECT_EQ(platform.perform(unknown), Performed::Refused);
    EXPECT_TRUE(platform.launches.empty());
    EXPECT_TRUE(platform.suspends.empty());
}

// powrprof answers for standby and hibernation; Wine 8 (Debian 12) allows
// hibernation and no standby. The other actions are always possible.
TEST(Capabilities, AreWhatPowrprofSays) {
    win::WindowsPlatform platform;
    const std::pair<PowerKind, Possible> expected[] = {
        {PowerKind::PowerOff, Possible::Yes},
        {PowerKind::Restart, Possible::Yes},
        {PowerKind::LogOff, Possible::Yes},
        {PowerKind::Standby, Possible::No},
        {PowerKind::Hibernate, Possible::Yes},
        {PowerKind::Lock, Possible::Yes},
    };
    for (const auto& [kind, possible] : expected)
        EXPECT_EQ(platform.canPerform(kind), possible) << static_cast<int>(kind);
}

// SetThreadExecutionState answers with the state in force before the call.
TEST(KeepAwake, AsksTheSystemToStayOnAndLetsItSleepAgain) {
    win::WindowsPlatform platform;
    platform.keepAwake(true);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED),
              static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));
    platform.keepAwake(false);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

}  // namespace
}  // namespace tarvix::test
