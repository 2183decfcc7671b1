// The window and its procedure: creation, placement, showing, and every
// message of the window, each handed to one OnXxx.
#include "form_window.hpp"

#include <utility>

#include "dpi.hpp"
#include "placement.hpp"
#include "shell.hpp"
#include "text.hpp"

namespace tarvix::win {
namespace {

struct BorderStyle {
    Border border;
    DWORD style;
    DWORD exStyle;
};

constexpr BorderStyle kBorders[] = {
    {Border::None, WS_POPUP, 0},
    {Border::FixedSingle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0},
    {Border::FixedToolWindow, WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
};

const BorderStyle& borderStyle(Border border) {
    for (const BorderStyle& b : kBorders)
        if (b.border == border) return b;
    return kBorders[0];
}

bool registerClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(instance, FormWindow::className(), &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = FormWindow::className();
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

FormWindow::FormWindow(Shell& shell, WindowId id, unsigned generation)
    : shell_(shell),
      id_(id),
      generation_(generation),
      clock_(
          [this](std::size_t row) {
              shell_.apply([&](App& app) { app.timer(id_, row); });
              return liveForm();
          },
          [this] { shell_.settle(); }) {}

FormWindow::~FormWindow() {
    destroy();
}

std::unique_ptr<FormWindow> FormWindow::create(Shell& shell, const Form& form, unsigned generation) {
    std::unique_ptr<FormWindow> window(new FormWindow(shell, form.spec().id, generation));
    if (!window->build(form)) return nullptr;
    return window;
}

bool FormWindow::build(const Form& form) {
    HINSTANCE instance = shell_.instance();
    if (!registerClass(instance, windowProc)) return false;
    const WindowSpec& ws = spec();

    const BorderStyle& border = borderStyle(ws.border);
    style_ = WS_CLIPCHILDREN | border.style;
    if (ws.minButton) style_ |= WS_MINIMIZEBOX;
    if (ws.maxButton) style_ |= WS_MAXIMIZEBOX;
    exStyle_ = border.exStyle | (ws.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);

    // Created hidden at the origin of the primary screen; place() sizes it at
    // the dpi it then has.
    if (!CreateWindowExW(
            exStyle_, className(), widen(form.caption()).c_str(), style_, 0, 0, 0, 0, nullptr, nullptr, instance, this))
        return false;
    clock_.attach(hwnd_, kClockTimer);
    dpi_ = dpiOf(hwnd_);
    fonts_.setDpi(dpi_);
    place();

    // An icon that shows nowhere (no caption, no taskbar button) waits for
    // the first frame; another is there from the window's first moment.
    if (style_ & WS_CAPTION || ws.showInTaskbar) setIcons();

    if (!createControls(form)) return false;
    createTooltips();
    // Decoded on a thread of its own while the window goes on screen; show()
    // takes it before the first frame. Not earlier: while the window and its
    // controls are made, the loading of COM and the decoder's libraries would
    // hold up the display driver's.
    if (const int picture = resourceOf(ws.picture)) decoding_ = std::make_unique<JpegDecoding>(instance, picture);
    return true;
}

void FormWindow::setIcons() {
    const WindowSpec& ws = spec();
    const int icon = resourceOf(ws.icon);
    if (!icon || bigIcon_) return;
    // The splash icon has one size only: the big icon at that size.
    bigIcon_ = loadIcon(shell_.instance(), icon, ws.icon == Icon::Splash ? 0 : systemMetricForDpi(SM_CXICON, dpi_));
    smallIcon_ = loadIcon(shell_.instance(), icon, systemMetricForDpi(SM_CXSMICON, dpi_));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

const WindowSpec& FormWindow::spec() const {
    return windowSpec(id_);
}

const Form* FormWindow::liveForm() const {
    const App& app = shell_.app();
    if (!hwnd_ || !app.loaded(id_) || app.generation(id_) != generation_) return nullptr;
    return app.form(id_);
}

std::optional<std::size_t> FormWindow::rowOf(HWND control) const {
    if (!control) return std::nullopt;
    const int id = GetDlgCtrlID(control) - kFirstControlId;
    if (id < 0 || static_cast<std::size_t>(id) >= widgets_.size()) return std::nullopt;
    const auto row = static_cast<std::size_t>(id);
    if (widgets_[row].hwnd != control) return std::nullopt;
    return row;
}

bool FormWindow::isFrame(std::size_t row) const {
    return spec().controls[row].kind == Kind::Frame;
}

void FormWindow::place() {
    const WindowSpec& ws = spec();
    RECT client{0, 0, twipsToPixels(ws.clientWidth, dpi_), twipsToPixels(ws.clientHeight, dpi_)};
    if (ws.placement == Placement::Fixed)
        OffsetRect(&client, twipsToPixels(ws.clientLeft, dpi_), twipsToPixels(ws.clientTop, dpi_));
    RECT r = windowRectForClient(client, style_, exStyle_, dpi_);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
    const auto rect = [](const RECT& x) { return ScreenRect{x.left, x.top, x.right - x.left, x.bottom - x.top}; };
    const ScreenRect screen = rect(mi.rcMonitor);
    // A fixed place is the client area's; the frame goes around it.
    const ScreenRect placed = keepInside(
        wantedPlace(ws.placement, r.left - screen.left, r.top - screen.top, width, height, screen), rect(mi.rcWork));
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- showing and hiding ---

void FormWindow::present() {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    if (decoding_) {
        picture_ = decoding_->take();
        decoding_.reset();
    }
    UpdateWindow(hwnd_);
    // The timer's message comes only after the thread has waited for one, and
    // the wait is when the frame goes to the screen.
    SetTimer(hwnd_, kFirstFrameTimer, USER_TIMER_MINIMUM, nullptr);
    if (GetActiveWindow() == hwnd_ && !IsChild(hwnd_, GetFocus()))
        if (HWND first = firstTabStop()) SetFocus(first);
}

void FormWindow::retire() {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void FormWindow::destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
}

void FormWindow::bringToFront() {
    if (!hwnd_) return;
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
}

// --- the window procedure ---

// No exception leaves a window procedure: one that gets here ends the program.
LRESULT CALLBACK FormWindow::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    FormWindow* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return self->handleMessage(msg, wParam, lParam);
    } catch (...) {
        self->shell_.fail(std::current_exception());
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT FormWindow::byDefault(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT FormWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // clang-format off
    switch (msg) {
        case WM_COMMAND: return onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        case WM_VSCROLL: return onVScroll(wParam, reinterpret_cast<HWND>(lParam));
        case WM_TIMER: return onTimer(wParam);
        case WM_PAINT: return onPaint();
        case WM_PRINTCLIENT: return onPrintClient(reinterpret_cast<HDC>(wParam));
        case WM_ERASEBKGND: return onEraseBackground(wParam, lParam);
        case WM_DRAWITEM: return onDrawItem(wParam, lParam);
        case WM_SETCURSOR: return onSetCursor(wParam, lParam);
        case WM_ACTIVATE: return onActivate(LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam));
        case WM_SETFOCUS: return onActivate(true);
        case WM_MOUSEMOVE: return onMouseMove();
        case WM_CLOSE: return onClose();
        case WM_POWERBROADCAST: return onPowerBroadcast(wParam);
        case WM_DPICHANGED: return onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        case DM_GETDEFID: return onGetDefId();
        case WM_NCDESTROY: return onNcDestroy(wParam, lParam);
        default: return byDefault(msg, wParam, lParam);
    }
    // clang-format on
}

// --- the window's messages ---

LRESULT FormWindow::onCommand(int id, int code, HWND control) {
    // Enter and Escape, from the dialog manager.
    if (id == IDOK || id == IDCANCEL) {
        // Enter presses what the focus asks for: a focused link opens.
        const auto focused = rowOf(GetFocus());
        if (liveForm())
            shell_.forward([&](App& app) { id == IDOK ? app.defaultKey(id_, focused) : app.cancelKey(id_); });
        return 0;
    }
    const auto row = rowOf(control);
    if (!row || !liveForm()) return 0;
    switch (spec().controls[*row].kind) {
        case Kind::Button:
        case Kind::OptionButton:
            if (code == BN_CLICKED) shell_.forward([&](App& app) { app.click(id_, *row); });
            break;
        case Kind::Label:
            if (code == STN_CLICKED) shell_.forward([&](App& app) { app.click(id_, *row); });
            break;
        case Kind::TextBox:
            if (code == EN_CHANGE && !writing_)
                shell_.forward([&](App& app) { app.edited(id_, *row, narrow(windowText(control))); });
            break;
        case Kind::ComboBox:
            if (code == CBN_SELCHANGE) {
                const auto index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
                shell_.forward([&](App& app) { app.listSelected(id_, *row, index); });
            }
            break;
        default:
            break;
    }
    return 0;
}

LRESULT FormWindow::onVScroll(WPARAM wParam, HWND control) {
    const auto row = rowOf(control);
    const Form* form = liveForm();
    if (!row || !form) return 0;
    SpinAction action = SpinAction::Thumb;
    int position = 0;
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
        case SB_PAGEUP:
            action = SpinAction::UpperArrow;
            break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN:
            action = SpinAction::LowerArrow;
            break;
        case SB_TOP:
            break;
        case SB_BOTTOM:
            position = form->control(*row).thumbRange();
            break;
        case SB_THUMBPOSITION:
            position = static_cast<short>(HIWORD(wParam));
            break;
        default:
            return 0;  // the thumb's dragging changes nothing until it is let go
    }
    shell_.forward([&](App& app) { app.spin(id_, *row, action, position); });
    return 0;
}

LRESULT FormWindow::onTimer(UINT_PTR id) {
    if (id == kFirstFrameTimer) return onFirstFrame();
    if (!liveForm()) {
        // The core's window is gone: no more wake-ups for it.
        clock_.stop();
        return 0;
    }
    if (id == kClockTimer) {
        clock_.onTimer();
        return 0;
    }
    // A timer's own id: its tick now, as if its moment had come.
    const auto row = static_cast<std::size_t>(id - kFirstControlId);
    if (id < kFirstControlId || row >= widgets_.size() || spec().controls[row].kind != Kind::Timer) return 0;
    if (!clock_.tickNow(row)) shell_.forward([&](App& app) { app.timer(id_, row); });
    return 0;
}

// What the first frame did not need: the icons nobody sees, and for the
// shell the rest of the program's start-up.
LRESULT FormWindow::onFirstFrame() {
    KillTimer(hwnd_, kFirstFrameTimer);
    setIcons();
    shell_.firstFrameShown();
    return 0;
}

LRESULT FormWindow::onMouseMove() {
    if (liveForm()) shell_.forward([&](App& app) { app.mouseMove(id_, std::nullopt); });
    return 0;
}

LRESULT FormWindow::onClose() {
    if (liveForm()) shell_.forward([&](App& app) { app.closeRequested(id_); });
    return 0;
}

LRESULT FormWindow::onPowerBroadcast(WPARAM event) {
    // Every top-level window hears it; the main window, whose run it is, tells
    // the core. Both kinds of resume may come, one after the other.
    const bool resumed = event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND;
    if (resumed && id_ == WindowId::Main && liveForm()) shell_.forward([](App& app) { app.resumed(); });
    return TRUE;
}

LRESULT FormWindow::onActivate(bool active) {
    if (!active) return 0;
    HWND focus = savedFocus_;
    if (!focus || !IsChild(hwnd_, focus) || !IsWindowEnabled(focus)) focus = firstTabStop();
    if (focus) SetFocus(focus);
    return 0;
}

LRESULT FormWindow::onSetCursor(WPARAM wParam, LPARAM lParam) {
    const auto row = rowOf(reinterpret_cast<HWND>(wParam));
    if (LOWORD(lParam) != HTCLIENT || !row || !spec().controls[*row].helpCursor)
        return byDefault(WM_SETCURSOR, wParam, lParam);
    SetCursor(LoadCursorW(nullptr, IDC_HELP));
    return TRUE;
}

LRESULT FormWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    fonts_.setDpi(dpi);
    SetWindowPos(hwnd_,
                 nullptr,
                 suggested.left,
                 suggested.top,
                 suggested.right - suggested.left,
                 suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    applyFonts();
    layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
    return 0;
}

// The dialog manager asks which button Enter presses: the one drawn as the default.
LRESULT FormWindow::onGetDefId() const {
    for (std::size_t row = 0; row < widgets_.size(); ++row)
        if (HWND h = widgets_[row].hwnd; h && spec().controls[row].kind == Kind::Button &&
                                         (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return MAKELRESULT(controlId(row), DC_HASDEFID);
    return 0;
}

LRESULT FormWindow::onNcDestroy(WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = std::exchange(hwnd_, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    tooltip_ = nullptr;
    for (Widget& w : widgets_) w.hwnd = nullptr;
    return DefWindowProcW(hwnd, WM_NCDESTROY, wParam, lParam);
}

}  // namespace tarvix::win
