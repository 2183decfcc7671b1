/*
 * Runs the application core and its window shell on the test's own thread over a test platform,
 * and drives them with window messages. Most input is sent straight to a control, so its handler
 * has finished when the helper returns; keys go through the shell's dispatch instead, as in its
 * message loop. Results are read back as window text, styles and pixels. A message box blocks the
 * test's thread, so a second thread watches for boxes and closes them, while the sampler lives on
 * a thread timer and runs only while messages are pumped.
 */
#include "harness.hpp"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "text.hpp"
#include "win32_handles.hpp"

namespace tarvix::test {

Program::Program(bool realClocks) {
    // With fixed clocks the time stands still until a test moves it, which tick() does by one
    // timer interval.
    if (!realClocks) {
        platform.now = kMorning;
        platform.ms = 0;
    }
    app_ = std::make_unique<App>(platform);
    shell_ = std::make_unique<win::Shell>(GetModuleHandleW(nullptr), *app_);
    platform.setWindows(shell_.get());
    platform.onWarningChosen([this] { shell_->forward([](App& a) { a.warningChosen(); }); });
}

// The platform's ways back into the shell are cut first, then the shell goes before the core it
// was built on.
Program::~Program() {
    platform.onWarningChosen(nullptr);
    platform.setWindows(nullptr);
    shell_.reset();
    app_.reset();
    // Let the destroyed windows' last messages go before the next test.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void Program::start() {
    shell_->start();
}

void Program::skipSplash() {
    tick(WindowId::Start, "Timer1");
}

HWND Program::window(WindowId id) const {
    return shell_->windowOf(id);
}

HWND Program::control(WindowId id, std::string_view name, int index) const {
    const win::FormWindow* w = shell_->window(id);
    if (!w) return nullptr;
    return w->control(windowSpec(id).rowOf(name, index));
}

// The clock moves before the message is sent, so the handler finds the interval already passed.
// After a start with 30 seconds, three ticks of the main window's Timer1 show 00:00:27 without any
// waiting.
void Program::tick(WindowId id, std::string_view timer) {
    const std::size_t row = windowSpec(id).rowOf(timer);
    if (platform.ms) *platform.ms += windowSpec(id).controls[row].interval;
    if (HWND w = window(id)) SendMessageW(w, WM_TIMER, static_cast<WPARAM>(win::FormWindow::controlId(row)), 0);
}

bool Program::pumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        // Tested before the deadline, so a condition met by the last message still counts and a
        // timeout of 0 checks once.
        if (done && done()) return true;
        if (GetTickCount64() >= end) return false;
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            shell_->dispatch(msg);
            continue;
        }
        // Sleeps until a message arrives, but at most 5 ms, so a condition that changes without
        // one is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void Program::pump(DWORD ms) {
    // Without a condition the loop can end only by its timeout, so this always takes the full
    // time.
    pumpUntil(nullptr, ms);
}

void Program::key(WPARAM virtualKey) {
    MSG msg{GetFocus(), WM_KEYDOWN, virtualKey, 1, 0, {0, 0}};
    shell_->dispatch(msg);
    msg.message = WM_KEYUP;
    // Repeat count 1 with bits 30 and 31 set: the key was down and is now being released.
    msg.lParam = static_cast<LPARAM>(0xC0000001u);
    shell_->dispatch(msg);
}

void Program::altKey(wchar_t letter) {
    // Bit 29: the Alt key is down.
    MSG msg{GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), static_cast<LPARAM>(0x20000001), 0, {0, 0}};
    shell_->dispatch(msg);
}

std::wstring textOf(HWND h) {
    // A missing window gets a text of its own, so it can't pass for a window with empty text.
    if (!h) return L"<no window>";
    wchar_t buf[512];
    const int n = GetWindowTextW(h, buf, 512);
    return std::wstring(buf, static_cast<std::size_t>(n));
}

std::string utf8(const std::wstring& s) {
    return win::narrow(s);
}

void type(HWND edit, std::wstring_view chars) {
    // One message per character lets the edit control treat each as a keystroke; paste() replaces
    // the whole text in one step and sends none of these.
    for (wchar_t c : chars) SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
}

void typeOver(HWND edit, std::wstring_view chars) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    type(edit, chars);
}

void paste(HWND edit, std::wstring_view text) {
    const std::wstring t(text);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(t.c_str()));
}

void click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

void mouseClick(HWND control) {
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void chooseListEntry(HWND combo, int index) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL doesn't notify the parent, so the message a user's choice would cause is sent
    // by hand.
    SendMessageW(
        GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void scroll(HWND scrollBar, WORD code, int position) {
    SendMessageW(GetParent(scrollBar), WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(scrollBar));
}

void mouseMove(HWND over) {
    SendMessageW(over, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
}

SIZE clientSize(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return {r.right - r.left, r.bottom - r.top};
}

POINT offCentre(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    // Zero on both axes means centred. On a screen 800 wide, a window from 100 to 300 gives 200 -
    // 400 = -200, left of the middle.
    return {(r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2,
            (r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2};
}

POINT clientOrigin(HWND h) {
    POINT p{0, 0};
    ClientToScreen(h, &p);
    return p;
}

std::wstring className(HWND h) {
    wchar_t buf[64];
    const int n = GetClassNameW(h, buf, 64);
    return std::wstring(buf, static_cast<std::size_t>(n));
}

std::wstring tooltipOf(HWND window, HWND control) {
    struct Search {
        HWND owner;
        HWND found;
    } search{window, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            if (className(h) == L"tooltips_class32" && GetWindow(h, GW_OWNER) == s->owner) s->found = h;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) return L"";
    wchar_t text[256] = L"";
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = window;
    // The tooltip control finds a tool by window and id together; the id used here is the
    // control's handle.
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = text;
    SendMessageW(search.found, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return text;
}

DWORD styleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
}
DWORD exStyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
}

bool Pixels::contains(COLORREF c) const {
    for (COLORREF p : colors)
        if (p == c) return true;
    return false;
}

std::size_t Pixels::distinctColors() const {
    return std::unordered_set<COLORREF>(colors.begin(), colors.end()).size();
}

int Pixels::longestRun(const std::function<bool(COLORREF)>& test) const {
    int best = 0;
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            // A failing pixel resets the count and each row starts afresh, so runs never join
            // across rows: pass, pass, fail, pass gives 2.
            run = test(at(x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

Pixels capture(HWND h) {
    // Repaints the window and its children before returning; snapshot() alone takes what is
    // already on the screen.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return snapshot(h);
}

Pixels snapshot(HWND h) {
    Pixels p;
    const SIZE size = clientSize(h);
    p.width = size.cx;
    p.height = size.cy;
    if (p.width <= 0 || p.height <= 0) return p;
    const win::WindowDc src(h);
    const win::MemoryDc mem(CreateCompatibleDC(src.get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = p.width;
    // A negative height stores the rows from the top down, so the first pixel is the top left one.
    bi.bmiHeader.biHeight = -p.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win::UniqueBitmap bmp(CreateDIBSection(mem.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win::Selected selected(mem.get(), bmp.get());
    BitBlt(mem.get(), 0, 0, p.width, p.height, src.get(), 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch, and the bits are read directly below.
    GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    p.colors.resize(static_cast<std::size_t>(p.width * p.height));
    // The bitmap holds red in the high byte and COLORREF in the low one: 0x00FF8000 becomes
    // 0x000080FF.
    for (std::size_t i = 0; i < p.colors.size(); ++i)
        p.colors[i] = RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF);
    return p;
}

MessageBoxes::MessageBoxes(DWORD closeAfterMs)
    : thread_(GetCurrentThreadId()), closeAfterMs_(closeAfterMs), worker_([this] { watch(); }) {}

MessageBoxes::~MessageBoxes() {
    stop_ = true;
    worker_.join();
}

std::vector<MessageBoxes::Box> MessageBoxes::seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

void MessageBoxes::watch() {
    while (!stop_) {
        EnumThreadWindows(thread_, onWindow, reinterpret_cast<LPARAM>(this));
        Sleep(20);
    }
}

BOOL CALLBACK MessageBoxes::onWindow(HWND h, LPARAM param) {
    auto* self = reinterpret_cast<MessageBoxes*>(param);
    if (className(h) != L"#32770" || !IsWindowVisible(h)) return TRUE;
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Handles of closed boxes are dropped because the system may give the same value to a later
    // box.
    for (auto it = self->closing_.begin(); it != self->closing_.end();)
        it = IsWindow(*it) ? std::next(it) : self->closing_.erase(it);
    if (self->closing_.count(h)) return TRUE;
    const ULONGLONG now = GetTickCount64();
    // emplace keeps the time of the first sighting. With a delay of 2000 ms, a box first seen at
    // 1000 is left open until 3000, unless closeNow_ is set.
    const ULONGLONG first = self->firstSeen_.emplace(h, now).first->second;
    if (now - first < self->closeAfterMs_ && !self->closeNow_) return TRUE;
    self->firstSeen_.erase(h);
    Box box{textOf(h), L"", GetWindow(h, GW_OWNER)};
    // The first label with text is taken as the message, which passes over a label without any,
    // such as an icon's.
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == L"Static" && GetWindowTextLengthW(child) > 0) {
            box.text = textOf(child);
            break;
        }
    self->boxes_.push_back(box);
    self->closing_.insert(h);
    // Posted, not sent, so the watcher doesn't wait for the box's thread while holding the lock.
    PostMessageW(h, WM_COMMAND, IDOK, 0);
    return TRUE;
}

HWND openMessageBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            if (className(h) != L"#32770" || !IsWindowVisible(h)) return TRUE;
            *reinterpret_cast<HWND*>(p) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

Sampler::Sampler(std::function<void()> sample, UINT everyMs)
    : sample_(std::move(sample)), timer_(SetTimer(nullptr, 0, everyMs, onTimer)) {
    // A timer without a window passes its callback nothing but the id, so this map leads back to
    // the object.
    running_[timer_] = this;
}

Sampler::~Sampler() {
    KillTimer(nullptr, timer_);
    running_.erase(timer_);
}

void CALLBACK Sampler::onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer message already queued can outlive KillTimer; its id is then no longer in the map
    // and the tick is ignored.
    if (const auto it = running_.find(id); it != running_.end()) it->second->sample_();
}

}  // namespace tarvix::test
