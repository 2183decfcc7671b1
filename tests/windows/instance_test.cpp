// One Tarvix.exe a session, reached from outside: a second start hands over to
// the first and ends, the words of the command line go through the pipe, and
// the pipe admits this user alone. fake_tarvix.exe, beside this test program,
// is the program on the test platform: nothing it does can act.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form_window.hpp"
#include "instance_channel.hpp"
#include "text.hpp"

namespace tarvix::test {
namespace {

// Runs fake_tarvix.exe as real child processes and judges them from outside, by exit code,
// captured output and the windows on screen. Started launches one process and ends it in its
// destructor; the tests wait with exitCode before they read output, since reading goes on until
// the write end of the pipe is closed. The Instance fixture waits until no main window of another
// process is left, then keeps one program running while the tests start further ones against it.
// Whatever takes time in those processes is polled through eventually.
std::wstring besideMe(const wchar_t* file) {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L'\\') + 1) + file;
}

// A process of fake_tarvix.exe; its standard output and error into one pipe
// when `capture`.
class Started {
public:
    enum class Output { Inherited, Captured, Nowhere };
    explicit Started(const std::wstring& words, bool capture = false)
        : Started(words, capture ? Output::Captured : Output::Inherited) {}
    Started(const std::wstring& words, Output output) {
        const bool capture = output == Output::Captured;
        const std::wstring path = besideMe(L"fake_tarvix.exe");
        // The path is quoted so that a blank in it does not split it. The words follow after one
        // blank, as in "C:\a b\fake_tarvix.exe" /status; empty words add nothing, not even the
        // blank.
        std::wstring line = L"\"" + path + L"\"" + (words.empty() ? L"" : L" " + words);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        HANDLE write = nullptr;
        if (capture) {
            // TRUE makes both pipe ends inheritable, which the child needs for the write end; the
            // read end is taken out again below and stays with this process.
            SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
            CreatePipe(&read_, &write, &sa, 0);
            SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdOutput = si.hStdError = write;
            si.hStdInput = nullptr;
        }
        // Nowhere: no console to attach to, no handles to write to.
        const DWORD flags = output == Output::Nowhere ? DETACHED_PROCESS : 0;
        // CreateProcessW may change the command line, so it gets a writable buffer. Handles are
        // inherited only when capturing. After a failed start pi_ is all zero: pid() gives 0,
        // exitCode() gives 999 and the destructor has no process to end.
        if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, capture, flags, nullptr, nullptr, &si, &pi_))
            pi_ = {};
        // While this process held its own copy of the write end, ReadFile in output() would wait
        // on after the child's end instead of reporting it.
        if (write) CloseHandle(write);
    }
    // Ends a process that still runs and waits until it is gone, so that its window does not
    // linger into the next test. The wait of 0 ms only asks whether it has ended.
    ~Started() {
        if (read_) CloseHandle(read_);
        if (!pi_.hProcess) return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 99);
            WaitForSingleObject(pi_.hProcess, 10000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    DWORD pid() const { return pi_.dwProcessId; }
    // Its window thread stops, as in a hang; its pipe's thread goes on.
    void hang() { SuspendThread(pi_.hThread); }
    // Takes back one hang(): Windows counts suspensions, so each one needs its own wake().
    void wake() { ResumeThread(pi_.hThread); }
    // The exit code once ended within the deadline; 999 when still running.
    DWORD exitCode(DWORD timeoutMs) {
        // A timeout of 0 asks without waiting. A process that could not be started gives 999 too.
        if (!pi_.hProcess || WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return 999;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }
    // Everything it wrote, once it has ended.
    std::string output() {
        // Reads until the pipe reports its end, so it blocks while the child still holds the write
        // end. Line ends at the very end are dropped: "Tarvix ist bereit\r\n" comes back as
        // "Tarvix ist bereit". Without capture the result is empty.
        std::string out;
        char buf[512];
        DWORD got = 0;
        while (read_ && ReadFile(read_, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

private:
    PROCESS_INFORMATION pi_{};
    HANDLE read_ = nullptr;
};

// The visible main windows of other processes.
int mainWindowsElsewhere() {
    // EnumWindows hands its callback a single value, so the own process id and the count travel
    // behind one pointer.
    struct Count {
        DWORD self;
        int n;
    } count{GetCurrentProcessId(), 0};
    EnumWindows(
        [](HWND h, LPARAM p) {
            auto* c = reinterpret_cast<Count*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            wchar_t cls[64] = {}, text[64] = {};
            GetClassNameW(h, cls, 64);
            GetWindowTextW(h, text, 64);
            // The process id keeps out windows this test program opens itself; class and title
            // must both match, and a hidden window does not count.
            if (pid != c->self && IsWindowVisible(h) && std::wstring(cls) == win::FormWindow::className() &&
                std::wstring(text) == L"Tarvix")
                ++c->n;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// This process's user, read from its token.
std::wstring mySid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    // Windows writes a TOKEN_USER at the start of the buffer, with its SID pointer leading into
    // the same buffer; hence the alignment, and the conversion while the buffer still lives.
    alignas(TOKEN_USER) unsigned char buf[256];
    DWORD len = 0;
    std::wstring out;
    wchar_t* text = nullptr;
    if (GetTokenInformation(token, TokenUser, buf, sizeof buf, &len) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf)->User.Sid, &text)) {
        out = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return out;
}

// Asks every 50 ms and once more after the deadline, so that a condition met during the last sleep
// still counts. With a timeout of 0 it is evaluated exactly once. The condition may run many times
// and has to bear that.
bool eventually(const auto& condition, DWORD timeoutMs = 30000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < end) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

class Instance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(eventually([] { return mainWindowsElsewhere() == 0; })) << "a Tarvix of an earlier test stands";
        first_ = std::make_unique<Started>(L"");
        ASSERT_TRUE(first_->pid());
        // The test body may start a second process only once the first stands, or the two would
        // race for the role of the first instance.
        ASSERT_TRUE(eventually([] { return mainWindowsElsewhere() == 1; }));
    }
    std::unique_ptr<Started> first_;
};

TEST_F(Instance, ASecondStartBringsTheFirstForwardAndEnds) {
    Started second(L"");
    EXPECT_EQ(second.exitCode(30000), 0u);
    EXPECT_EQ(mainWindowsElsewhere(), 1);
    // The wait of 0 ms returns 999 for a process that still runs, which is the wanted answer here.
    EXPECT_EQ(first_->exitCode(0), 999u) << "the first instance ended";
}

struct Words {
    const wchar_t* words;
    DWORD code;
    const char* output;
};

TEST_F(Instance, TheCommandLineReachesTheRunningInstanceThroughThePipe) {
    // The steps build on each other and keep their order: the second sets an action, the third is
    // refused because of it, the fourth stops it and the fifth finds nothing left to stop.
    const Words steps[] = {
        {L"/status", 1, "Tarvix ist bereit"},
        {L"/in 0:10:00 /modus Neustart", 0, "„Neustart“ in 00:10:00"},
        {L"--um 23:30 --modus Standby", 1, "Es steht schon eine Aktion an: „Neustart“ in 00:10:00."},
        {L"/stoppen", 0, "Aktion gestoppt."},
        {L"/stoppen", 1, "Es steht keine Aktion an."},
        {L"/in 0:75:00",
         2,
         "Tarvix: Ungültige Zeit „0:75:00“ zu „/in“: erwartet H:MM:SS, höchstens 23:59:59.\r\n"
         "„Tarvix.exe /?“ nennt die möglichen Argumente."},
    };
    for (const Words& w : steps) {
        Started call(w.words, true);
        EXPECT_EQ(call.exitCode(30000), w.code) << win::narrow(w.words);
        std::string out = call.output();
        // Line ends as the console writes them.
        for (std::size_t i = 0; (i = out.find("\r\n", i)) != std::string::npos; ++i) out.replace(i, 2, "\n");
        std::string want = w.output;
        // The expected text goes through the same replacement as the output, since the last step
        // is written with \r\n. The index moves on past each new \n.
        for (std::size_t i = 0; (i = want.find("\r\n", i)) != std::string::npos; ++i) want.replace(i, 2, "\n");
        EXPECT_EQ(out, want) << win::narrow(w.words);
    }
    EXPECT_EQ(mainWindowsElsewhere(), 1);
}

TEST_F(Instance, AHungInstanceIsGivenUpOnAndNothingStarts) {
    first_->hang();
    // A question, an order and a plain start must all give up in the same way.
    for (const wchar_t* words : {L"/status", L"/in 0:10:00", L""}) {
        Started call(words, true);
        EXPECT_EQ(call.exitCode(30000), 3u) << win::narrow(words);
        EXPECT_EQ(call.output(), "Tarvix antwortet nicht; es wurde nichts ausgeführt.") << win::narrow(words);
    }
    first_->wake();
    // The requests that waited meanwhile find their callers gone, and start nothing.
    Started status(L"/status", true);
    // Code 1 with this text is the answer of an instance without a pending action, so the /in
    // 0:10:00 sent during the hang was not carried out.
    EXPECT_EQ(status.exitCode(30000), 1u);
    EXPECT_EQ(status.output(), "Tarvix ist bereit");
    EXPECT_EQ(mainWindowsElsewhere(), 1);
}

TEST_F(Instance, ThePipeAdmitsThisUserAloneAndCannotBeTakenOver) {
    const std::wstring path = L"\\\\.\\pipe\\" + win::pipeName();
    // Nobody else may put up a pipe of the name to pose as the instance.
    HANDLE rival = CreateNamedPipeW(path.c_str(),
                                    PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                    PIPE_TYPE_MESSAGE,
                                    PIPE_UNLIMITED_INSTANCES,
                                    512,
                                    512,
                                    0,
                                    nullptr);
    // With the first-instance flag, creation fails as long as a pipe of that name exists.
    EXPECT_EQ(rival, INVALID_HANDLE_VALUE);
    if (rival != INVALID_HANDLE_VALUE) CloseHandle(rival);

    HANDLE pipe = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(eventually([&] {
        // READ_CONTROL is all that reading the security descriptor takes. Opening is repeated
        // because it fails while no pipe instance is free.
        pipe = CreateFileW(path.c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return pipe != INVALID_HANDLE_VALUE;
    }));
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The descriptor is a copy, so the pipe can be closed right after; dacl points into sd, which
    // must therefore be freed last.
    ASSERT_EQ(GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &sd),
              static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(pipe);
    // A null DACL would grant access to everyone.
    ASSERT_TRUE(dacl);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "inherited entries would let others in";
    ACL_SIZE_INFORMATION size{};
    GetAclInformation(dacl, &size, sizeof size, AclSizeInformation);
    ASSERT_EQ(size.AceCount, 1u);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    // The SID lies inside the entry itself, beginning at SidStart, so the address of that field
    // serves as the SID pointer.
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    wchar_t* sid = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(&allowed->SidStart, &sid));
    EXPECT_EQ(std::wstring(sid), mySid());
    // With the SID in its name, each user's pipe has a name of its own.
    EXPECT_NE(win::pipeName().find(sid), std::wstring::npos);
    LocalFree(sid);
    LocalFree(sd);
}

// A box of another process, and its text, once one is shown.
HWND boxOf(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            wchar_t cls[16] = {};
            GetClassNameW(h, cls, 16);
            // #32770 is the window class of dialogs, message boxes included. The first hit ends
            // the enumeration; without one the result is nullptr.
            if (owner == s->pid && IsWindowVisible(h) && std::wstring(cls) == L"#32770") s->found = h;
            return s->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(Instances, BadWordsWithoutAConsoleAreToldInABoxAndStartNothing) {
    Started bad(L"/abbrechen", Started::Output::Nowhere);
    HWND box = nullptr;
    std::string shown;
    // The box's text is complete once it lists the words too.
    EXPECT_TRUE(eventually([&] {
        box = boxOf(bad.pid());
        if (!box) return false;
        wchar_t text[2048] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 2048);
        shown = win::narrow(text);
        return shown.find("/stoppen") != std::string::npos;
    })) << "no box with the words: "
        << shown;
    // Posting to a null window would put the message into this thread's own queue, so the test
    // stops here without a box.
    ASSERT_TRUE(box);
    // rfind with position 0 matches only at the very beginning, so this asks what the text starts
    // with.
    EXPECT_EQ(shown.rfind("Unbekanntes Argument „/abbrechen“.", 0), 0u) << shown;
    EXPECT_EQ(mainWindowsElsewhere(), 0);
    // Posted, not sent, so that this test does not wait on the other process while its box closes.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(bad.exitCode(30000), 2u);
    EXPECT_EQ(mainWindowsElsewhere(), 0);
}

TEST(Instances, TwoStartsAtOnceLeaveOneInstance) {
    ASSERT_TRUE(eventually([] { return mainWindowsElsewhere() == 0; })) << "a Tarvix of an earlier test stands";
    Started a(L""), b(L"");
    DWORD ended = 999;
    ASSERT_TRUE(eventually([&] {
        // Either process may lose the race. If b ends first, a still gives 999 and b's code is
        // taken; while both run, the result stays 999 and the polling goes on.
        ended = a.exitCode(0) != 999 ? a.exitCode(0) : b.exitCode(0);
        return ended != 999;
    }));
    EXPECT_EQ(ended, 0u);
    EXPECT_TRUE(eventually([] { return mainWindowsElsewhere() == 1; }));
    // The window count alone could not tell which process survived; one of the two must still be
    // running.
    EXPECT_TRUE(a.exitCode(0) == 999 || b.exitCode(0) == 999) << "both ended";
}

}  // namespace
}  // namespace tarvix::test
