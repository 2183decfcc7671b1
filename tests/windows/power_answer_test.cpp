// What the system says to a power action, as Tarvix.exe hears it: the tool
// of the power table really starts (a stand-in of the tests' own under the
// names shutdown.exe and rundll32.exe, never the system's), and its exit code
// is awaited while the windows keep painting. A refusal or no answer in time
// is told in a box, and the program ends as after any refused action. Also the
// system's word that the computer woke, as the main window hears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "debug_log.hpp"
#include "main_window_fixture.hpp"

namespace tarvix::test {
namespace {

// A folder with the stand-in under the tools' names, and the environment
// that tells it what to answer; all of it gone again with this.
class StandIns {
public:
    explicit StandIns(const wchar_t* exitWith) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"tarvix-tools-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring standIn(self);
        standIn = standIn.substr(0, standIn.find_last_of(L'\\') + 1) + L"tool_stand_in.exe";
        for (const wchar_t* name : {L"shutdown.exe", L"rundll32.exe"})
            CopyFileW(standIn.c_str(), (folder_ + L"\\" + name).c_str(), FALSE);
        log_ = folder_ + L"\\started.txt";
        const std::wstring releaseName = L"TarvixStandInRelease" + std::to_wstring(GetCurrentProcessId());
        release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
        SetEnvironmentVariableW(L"TARVIX_STAND_IN_EXIT", exitWith);
        SetEnvironmentVariableW(L"TARVIX_STAND_IN_LOG", log_.c_str());
        SetEnvironmentVariableW(L"TARVIX_STAND_IN_RELEASE", releaseName.c_str());
    }
    ~StandIns() {
        SetEvent(release_);
        CloseHandle(release_);
        for (const wchar_t* var : {L"TARVIX_STAND_IN_EXIT", L"TARVIX_STAND_IN_LOG", L"TARVIX_STAND_IN_RELEASE"})
            SetEnvironmentVariableW(var, nullptr);
        for (const wchar_t* name : {L"shutdown.exe", L"rundll32.exe", L"started.txt"}) {
            const std::wstring p = folder_ + L"\\" + name;
            // A released stand-in may still be on its way out.
            for (int tries = 0;
                 tries < 50 && !DeleteFileW(p.c_str()) && GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
                 ++tries)
                Sleep(100);
        }
        RemoveDirectoryW(folder_.c_str());
    }
    const std::wstring& folder() const { return folder_; }
    // The command lines the stand-ins were started with, one a line.
    std::wstring started() const {
        std::wstring out;
        const HANDLE f = CreateFileW(log_.c_str(),
                                     GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr,
                                     OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
        if (f == INVALID_HANDLE_VALUE) return out;
        wchar_t buf[512];
        DWORD got = 0;
        while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got / sizeof(wchar_t));
        CloseHandle(f);
        return out;
    }

private:
    std::wstring folder_, log_;
    HANDLE release_ = nullptr;
};

struct AnswerCase {
    const char* name;
    int modeIndex;            // the entry of the mode list
    const wchar_t* exitWith;  // the stand-in's exit code, or "never"
    const wchar_t* started;   // what the stand-in was started with
    const wchar_t* box;       // nullptr: no box
    const wchar_t* logged;    // the reason in the one debug line, nullptr: no line
};

// The lines the program writes with OutputDebugStringW while this lives.
class DebugLines {
public:
    DebugLines() {
        tarvix::win::setDebugLogHook([this](const std::wstring& line) { lines_.push_back(line); });
    }
    ~DebugLines() { tarvix::win::setDebugLogHook({}); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
    const std::vector<std::wstring>& lines() const { return lines_; }

private:
    std::vector<std::wstring> lines_;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ToolAnswer, IsAwaitedAndANoOrSilenceIsToldBeforeTheProgramEnds) {
    const AnswerCase& c = GetParam();
    const StandIns tools(c.exitWith);
    const DebugLines debug;
    Program program;
    program.platform.toolFolder = tools.folder();
    program.start();
    program.skipSplash();
    const HWND main = program.window(WindowId::Main);
    ASSERT_TRUE(main);
    chooseListEntry(program.control(WindowId::Main, "cmbmodus"), c.modeIndex);
    click(program.control(WindowId::Main, "cmd_start"));  // 0 s: the next tick acts

    // Looks at the main window while the program waits for the tool.
    std::vector<bool> enabledWhileWaiting;
    MessageBoxes boxes;
    {
        const Sampler sampler([&] {
            if (!program.platform.launches.empty() && !openMessageBox() && !program.app().ended())
                enabledWhileWaiting.push_back(IsWindowEnabled(main) != FALSE);
        });
        program.tick(WindowId::Main, "Timer1");
        ASSERT_TRUE(program.pumpUntil([&] { return program.app().ended(); }, 20000));
    }

    EXPECT_NE(tools.started().find(c.started), std::wstring::npos) << "started: " << utf8(tools.started());
    const auto seen = boxes.seen();
    if (c.box) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, L"Tarvix");
        EXPECT_EQ(seen[0].text, c.box);
    } else {
        EXPECT_TRUE(seen.empty());
    }
    EXPECT_FALSE(IsWindow(main)) << "the program ends as after any action";
    std::wstring all;
    for (const std::wstring& line : debug.lines()) all += line;
    if (c.logged) {
        const std::wstring tool = std::wstring(c.started).substr(0, std::wstring(c.started).find(L' '));
        ASSERT_EQ(debug.lines().size(), 1u) << utf8(all);
        EXPECT_NE(debug.lines()[0].find(tool), std::wstring::npos) << utf8(all);
        EXPECT_NE(debug.lines()[0].find(c.logged), std::wstring::npos) << utf8(all);
    } else {
        EXPECT_TRUE(debug.lines().empty()) << utf8(all);
    }
    if (std::wstring(c.exitWith) == L"never") {
        ASSERT_FALSE(enabledWhileWaiting.empty()) << "the window's messages went on while it waited";
        EXPECT_EQ(std::count(enabledWhileWaiting.begin(), enabledWhileWaiting.end(), true), 0)
            << "the main window took input while the program waited";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers,
    ToolAnswer,
    ::testing::Values(AnswerCase{"ShutdownDone", 0, L"0", L"shutdown.exe -s -t 0", nullptr, nullptr},
                      AnswerCase{"ShutdownAlreadyScheduled",
                                 0,
                                 L"1190",
                                 L"shutdown.exe -s -t 0",
                                 L"Die Aktion „Herunterfahren“ konnte nicht gestartet werden.",
                                 L"refused: exit code 1190"},
                      AnswerCase{"RestartAccessDenied",
                                 1,
                                 L"5",
                                 L"shutdown.exe -r -t 0",
                                 L"Die Aktion „Neustart“ konnte nicht gestartet werden.",
                                 L"refused: exit code 5"},
                      AnswerCase{"LockRefused",
                                 5,
                                 L"1",
                                 L"rundll32.exe user32.dll,LockWorkStation",
                                 L"Die Aktion „Computer Sperren“ konnte nicht gestartet werden.",
                                 L"refused: exit code 1"},
                      AnswerCase{"ShutdownNeverAnswers",
                                 0,
                                 L"never",
                                 L"shutdown.exe -s -t 0",
                                 L"Das System hat auf die Aktion „Herunterfahren“ nicht geantwortet.",
                                 L"gave no answer within"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the computer woke ---

class Wake : public MainWindowOnScreen {
protected:
    std::wstring status() const { return textOf(at("Label5")); }
    // A countdown of 1:01 with 40 s left, warned of already.
    void countdownWithFortySecondsLeft() {
        typeOver(at("txtMin"), L"1");
        typeOver(at("txtSek"), L"1");
        click(at("cmd_start"));
        for (int i = 0; i < 21; ++i) program.tick(WindowId::Main, "Timer1");
        ASSERT_EQ(status(), L"Countdown: 00:00:40");
    }
};

TEST_F(Wake, AResumeHoldsTheActionAMinuteAndTheStatusCountsIt) {
    for (const WPARAM event : {WPARAM{PBT_APMRESUMEAUTOMATIC}, WPARAM{PBT_APMRESUMESUSPEND}}) {
        SCOPED_TRACE(event);
        countdownWithFortySecondsLeft();
        SendMessageW(main, WM_POWERBROADCAST, event, 0);
        EXPECT_EQ(status(), L"Countdown: 00:01:00");
        for (int i = 0; i < 59; ++i) program.tick(WindowId::Main, "Timer1");
        EXPECT_EQ(status(), L"Countdown: 00:00:01");
        EXPECT_TRUE(program.platform.launches.empty());
        click(at("cmd_stop"));
        EXPECT_EQ(status(), L"Aktion gestoppt.");
    }
    for (int i = 0; i < 120; ++i) program.tick(WindowId::Main, "Timer1");
    EXPECT_TRUE(program.platform.launches.empty()) << "Stoppen in the held minute";
}

TEST_F(Wake, TheHeldMinuteEndsInTheAction) {
    countdownWithFortySecondsLeft();
    SendMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    SendMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    for (int i = 0; i < 60 && !program.app().ended(); ++i) program.tick(WindowId::Main, "Timer1");
    ASSERT_EQ(program.platform.launches.size(), 1u);
    EXPECT_EQ(program.platform.launches[0].commandLine, "shutdown.exe -s -t 0");
}

TEST_F(Wake, OtherPowerNewsChangesNothing) {
    countdownWithFortySecondsLeft();
    for (const WPARAM event :
         {WPARAM{PBT_APMSUSPEND}, WPARAM{PBT_APMPOWERSTATUSCHANGE}, WPARAM{PBT_POWERSETTINGCHANGE}})
        SendMessageW(main, WM_POWERBROADCAST, event, 0);
    EXPECT_EQ(status(), L"Countdown: 00:00:40");
    program.tick(WindowId::Main, "Timer1");
    EXPECT_EQ(status(), L"Countdown: 00:00:39");
}

}  // namespace
}  // namespace tarvix::test
