/*
 * Lets one running instance per user and session take orders from later calls of the program, over
 * a named pipe. A named mutex decides who is first; the first instance then opens the pipe, and
 * every other caller sends one text message and reads one back, a code line followed by text. The
 * pipe is served by a thread of its own, one client at a time, but each request is carried out on
 * the thread that opened the channel: it is posted to a message-only window, and the pipe's thread
 * waits for the answer. A single stop event ends all of that thread's waits, so that the channel
 * can be taken down at any point.
 */
#include "instance_channel.hpp"

#include <sddl.h>

#include <string_view>

#include "shell.hpp"
#include "text.hpp"

namespace tarvix::win {
namespace {

const char* const kNotRunning = "Tarvix läuft nicht.";
const char* const kNoAnswer = "Tarvix antwortet nicht; es wurde nichts ausgeführt.";
constexpr UINT kRequestMessage = WM_APP + 1;
// Limit for one message in either direction: readMessage() has a buffer of this size, and a longer
// message makes its read fail instead of arriving in pieces.
constexpr DWORD kMessageBytes = 4096;
// Long enough for a user to answer a box of the instance's window.
constexpr DWORD kStartWithinMs = 30 * 60 * 1000;

// The user's SID as text, or an empty string when any step fails; the names built from it then
// simply lack that part.
std::wstring userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::wstring out;
    // The system puts the SID itself behind the TOKEN_USER in the same buffer, so the buffer must
    // be larger than the struct and aligned for it.
    alignas(TOKEN_USER) unsigned char buf[256];
    DWORD len = 0;
    if (GetTokenInformation(token, TokenUser, buf, sizeof buf, &len)) {
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf)->User.Sid, &text)) {
            out = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return out;
}

std::wstring pipePath() {
    return L"\\\\.\\pipe\\" + pipeName();
}

// Waits for an overlapped operation for at most ms, or until `stop` is set;
// false when it did not complete (it is cancelled then).
bool finish(HANDLE h, OVERLAPPED& ov, DWORD ms, HANDLE stop, DWORD& bytes) {
    const HANDLE events[2] = {ov.hEvent, stop};
    // With both events set the lower index wins, so an operation that has completed counts even
    // while stopping.
    const DWORD r = WaitForMultipleObjects(stop ? 2 : 1, events, FALSE, ms);
    if (r != WAIT_OBJECT_0) {
        CancelIo(h);
        // CancelIo only asks for the end. The system may still write to ov and to the caller's
        // buffer, both on the stack, until this wait returns. CancelIo also reaches only
        // operations of the calling thread, so finish() must run on the thread that started the
        // operation.
        GetOverlappedResult(h, &ov, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(h, &ov, &bytes, FALSE) != 0;
}

bool readMessage(HANDLE h, OVERLAPPED& ov, DWORD ms, HANDLE stop, std::string& out) {
    char buf[kMessageBytes];
    DWORD got = 0;
    ResetEvent(ov.hEvent);
    // A read that completes at once also goes through finish(), since its event is set by then and
    // the byte count is fetched there.
    if (!ReadFile(h, buf, sizeof buf, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING) return false;
    if (!finish(h, ov, ms, stop, got)) return false;
    out.assign(buf, got);
    return true;
}

bool writeMessage(HANDLE h, OVERLAPPED& ov, DWORD ms, HANDLE stop, const std::string& text) {
    DWORD put = 0;
    ResetEvent(ov.hEvent);
    if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
        return false;
    return finish(h, ov, ms, stop, put) && put == text.size();
}

// The counterpart of parseAnswer(): code 2 with text "abc" travels as "2\nabc". The code must lie
// in 0 to 99, or the other side rejects the message.
std::string answerMessage(const Reply& r) {
    return std::to_string(r.code) + "\n" + r.text;
}

Reply parseAnswer(const std::string& m) {
    const std::size_t nl = m.find('\n');
    // The line break must be at index 1 or 2, which means one or two digits: "12\nabc" has it at 2
    // and gives code 12, while "\nabc" and "123\nabc" are refused.
    if (nl == std::string::npos || nl == 0 || nl > 2) return {kExitNoInstance, kNoAnswer};
    int code = 0;
    for (char c : m.substr(0, nl)) {
        if (c < '0' || c > '9') return {kExitNoInstance, kNoAnswer};
        code = code * 10 + (c - '0');
    }
    return {code, m.substr(nl + 1)};
}

// One request over the pipe: connect (waiting for the instance's pipe while
// its object stands), send, read the answer.
Reply exchange(const std::string& request, DWORD answerWithinMs) {
    const std::wstring path = pipePath();
    // The deadline covers connecting only. Writing and reading have limits of their own, so the
    // whole call may take longer.
    const ULONGLONG deadline = GetTickCount64() + kAnswerWithinMs;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (;;) {
        // Identification only: the instance learns who asks, and cannot act as us.
        h = CreateFileW(path.c_str(),
                        GENERIC_READ | GENERIC_WRITE,
                        0,
                        nullptr,
                        OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                        nullptr);
        if (h != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        const ULONGLONG now = GetTickCount64();
        if (error == ERROR_PIPE_BUSY) {
            if (now >= deadline) return {kExitNoInstance, kNoAnswer};
            // The check above keeps this wait above zero, which matters because WaitNamedPipeW
            // takes 0 as the pipe's default timeout. Its result is not needed: another client may
            // take the free pipe first, so the loop just tries to open it again.
            WaitNamedPipeW(path.c_str(), static_cast<DWORD>(deadline - now));
            continue;
        }
        if (error != ERROR_FILE_NOT_FOUND) return {kExitNoInstance, kNotRunning};
        // The object without the pipe: an instance still starting, or hung.
        HANDLE object = OpenMutexW(SYNCHRONIZE, FALSE, instanceObjectName().c_str());
        if (!object) return {kExitNoInstance, kNotRunning};
        CloseHandle(object);
        if (now >= deadline) return {kExitNoInstance, kNoAnswer};
        Sleep(50);
    }
    // A client's end starts out reading bytes; in message mode one read returns exactly one
    // answer.
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(h, &mode, nullptr, nullptr);
    // The instance may bring its window to the front.
    ULONG server = 0;
    if (GetNamedPipeServerProcessId(h, &server)) AllowSetForegroundWindow(server);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::string answer;
    const bool ok = ov.hEvent && writeMessage(h, ov, kAnswerWithinMs, nullptr, request) &&
                    readMessage(h, ov, answerWithinMs, nullptr, answer);
    if (ov.hEvent) CloseHandle(ov.hEvent);
    CloseHandle(h);
    if (!ok) return {kExitNoInstance, kNoAnswer};
    return parseAnswer(answer);
}

// For 0 to 99 only: 7 gives "07", 42 gives "42".
std::string twoDigitText(int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

}  // namespace

// Pipe names are shared by the whole machine, unlike the mutex name under Local\, so the session
// number has to be part of the name to keep one user's sessions apart.
std::wstring pipeName() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return L"Tarvix-" + decimal(session) + L"-" + userSid();
}

std::wstring instanceObjectName() {
    return L"Local\\Tarvix-" + userSid();
}

std::wstring userOnlySddl() {
    // Protected: nothing inherited; one entry, this user's.
    return L"D:P(A;;GA;;;" + userSid() + L")";
}

std::string requestMessage(const Request& r) {
    switch (r.kind) {
        case Request::Kind::Status:
            return "status";
        case Request::Kind::Stop:
            return "stoppen";
        case Request::Kind::Start:
            // A countdown of 1 hour, 5 minutes and 0 seconds becomes "start\nin 1:05:00\n"
            // followed by the mode. Hours are not padded.
            return std::string("start\n") + (r.countdown ? "in " : "um ") + std::to_string(r.hours) + ":" +
                   twoDigitText(r.minutes) + ":" + twoDigitText(r.seconds) + "\n" + r.mode;
        default:
            return "show";
    }
}

Parsed parseRequestMessage(const std::string& m) {
    Request r;
    if (m == "show") return {r, {}};
    if (m == "status") r.kind = Request::Kind::Status;
    if (m == "stoppen") r.kind = Request::Kind::Stop;
    // A fresh Request has the kind Show, so any other kind here means that one of the two lines
    // above matched.
    if (r.kind != Request::Kind::Show) return {r, {}};
    if (m.starts_with("start\n")) {
        const std::string rest = m.substr(6);
        const std::size_t nl = rest.find('\n');
        // The time comes first in the message but second in the call: "in 1:05:00\n" plus mode is
        // passed on as mode, then "in 1:05:00". Without the second line break the request is
        // refused.
        if (nl != std::string::npos) return parseStartCall(rest.substr(nl + 1), rest.substr(0, nl));
    }
    return {std::nullopt, "Unbekannter Auftrag."};
}

// --- the first instance's pipe ---

struct InstanceChannel::Server {
    InstanceChannel& owner;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    // Manual reset: once set it stays set, so every later wait of the thread sees it too.
    HANDLE stop = nullptr;
    HANDLE thread = nullptr;
    HWND window = nullptr;

    // A request handed from the pipe's thread to the UI thread.
    struct Job {
        // One job serves all requests in turn. From posting until done is set, its strings belong
        // to the window's thread.
        std::string request, answer;
        HANDLE done;
    };

    explicit Server(InstanceChannel& o) : owner(o) {}
    // Also cleans up after an open() that failed halfway, hence the checks. The thread goes first,
    // because it uses the window, the pipe and the stop event.
    ~Server() {
        if (thread) {
            SetEvent(stop);
            WaitForSingleObject(thread, 5000);
            CloseHandle(thread);
        }
        if (window) DestroyWindow(window);
        if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
        if (stop) CloseHandle(stop);
    }

    bool open() {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
                userOnlySddl().c_str(), SDDL_REVISION_1, &sa.lpSecurityDescriptor, nullptr))
            return false;
        // The first instance of the name, or none: nobody may have put up a
        // pipe of this name to pose as Tarvix.
        pipe = CreateNamedPipeW(pipePath().c_str(),
                                PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                1,
                                kMessageBytes,
                                kMessageBytes,
                                0,
                                &sa);
        LocalFree(sa.lpSecurityDescriptor);
        if (pipe == INVALID_HANDLE_VALUE) {
            OutputDebugStringW(L"Tarvix: the instance's pipe could not be made\n");
            return false;
        }
        static const wchar_t kClass[] = L"TarvixInstanceChannel";
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Server::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassExW(&wc);
        // The window belongs to the thread that calls open(), so that thread must pump messages
        // for requests to be answered.
        window = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!window || !stop) return false;
        // Set before the thread starts, so that the first request already finds its Server.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        thread = CreateThread(nullptr, 0, &Server::serve, this, 0, nullptr);
        return thread != nullptr;
    }

    static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        if (msg != kRequestMessage) return DefWindowProcW(h, msg, w, l);
        auto* self = reinterpret_cast<Server*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        auto* job = reinterpret_cast<Job*>(l);
        if (self) {
            const Parsed p = parseRequestMessage(job->request);
            Reply r{kExitBadWords, p.error};
            if (p.request) r = self->owner.handleHere(*p.request);
            job->answer = answerMessage(r);
        }
        // The last touch of the job: from here on the pipe's thread may reuse or delete it.
        SetEvent(job->done);
        return 0;
    }

    static DWORD WINAPI serve(void* param) {
        static_cast<Server*>(param)->loop();
        return 0;
    }

    void loop() {
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // On the heap: a job the UI thread has not answered when the program
        // ends stays where it may still be read.
        auto* job = new Job{{}, {}, CreateEventW(nullptr, FALSE, FALSE, nullptr)};
        while (ov.hEvent && job->done && WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
            ResetEvent(ov.hEvent);
            DWORD bytes = 0;
            const BOOL connected = ConnectNamedPipe(pipe, &ov);
            const DWORD error = connected ? ERROR_SUCCESS : GetLastError();
            if (!connected && error == ERROR_IO_PENDING && !finish(pipe, ov, INFINITE, stop, bytes)) break;
            // ERROR_PIPE_CONNECTED is a success: the client came before ConnectNamedPipe was
            // called, and there is nothing to wait for.
            if (!connected && error != ERROR_IO_PENDING && error != ERROR_PIPE_CONNECTED) {
                DisconnectNamedPipe(pipe);
                continue;
            }
            // The time limit keeps a silent client from occupying the only pipe instance for good.
            if (readMessage(pipe, ov, kAnswerWithinMs, stop, job->request)) {
                // The UI thread runs it, between its other events; a box of
                // the window may hold it up, as long as the user takes.
                if (!PostMessageW(window, kRequestMessage, 0, reinterpret_cast<LPARAM>(job))) break;
                const HANDLE waits[2] = {job->done, stop};
                if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return;
                if (writeMessage(pipe, ov, kAnswerWithinMs, stop, job->answer)) {
                    // The answer stays in the pipe until the client has read it and gone.
                    std::string rest;
                    // No second message is expected. The read ends when the client closes its end
                    // or the time is up; disconnecting earlier would discard an answer not yet
                    // read.
                    readMessage(pipe, ov, kAnswerWithinMs, stop, rest);
                }
            }
            DisconnectNamedPipe(pipe);
        }
        if (ov.hEvent) CloseHandle(ov.hEvent);
        if (job->done) CloseHandle(job->done);
        delete job;
    }
};

InstanceChannel::InstanceChannel(Shell& shell, App& app) : shell_(shell), remote_(app) {}

InstanceChannel::~InstanceChannel() {
    // The thread calls back into this object through owner, so the server goes before anything
    // else.
    server_.reset();
    if (object_) CloseHandle(object_);
}

InstanceChannel::Claim InstanceChannel::claim() {
    // The mutex is never locked; its existence is the claim. Windows removes it with its last
    // handle, so a crashed instance leaves no claim behind.
    object_ = CreateMutexW(nullptr, FALSE, instanceObjectName().c_str());
    if (!object_) return Claim::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(object_);
        object_ = nullptr;
        return Claim::Second;
    }
    server_ = std::make_unique<Server>(*this);
    // Without a pipe this is still the first instance. Callers that find the mutex but no pipe
    // give up at their deadline with kNoAnswer.
    if (!server_->open()) server_.reset();
    return Claim::First;
}

Reply InstanceChannel::handleHere(const Request& r) {
    Reply out;
    // The result is written through a reference to a local, so forward() has to run the function
    // before it returns.
    shell_.forward([&](App&) { out = remote_.handle(r); });
    return out;
}

Reply askInstance(const Request& r) {
    if (r.kind == Request::Kind::Start) {
        // A hung instance is found out quickly, before the long wait.
        Request status;
        status.kind = Request::Kind::Status;
        if (Reply alive = exchange(requestMessage(status), kAnswerWithinMs); alive.code == kExitNoInstance)
            return alive;
        // A second connection of its own; the long limit applies only to waiting for the answer,
        // not to connecting or sending.
        return exchange(requestMessage(r), kStartWithinMs);
    }
    return exchange(requestMessage(r), kAnswerWithinMs);
}

}  // namespace tarvix::win
