#include "form_window.hpp"

#include <commctrl.h>

#include <algorithm>

#include "dpi.hpp"
#include "resource_ids.h"
#include "shell.hpp"
#include "text.hpp"

namespace tarvix::win {
namespace {

COLORREF toColorRef(Color c) {
    if (isSystemColor(c)) return GetSysColor(static_cast<int>(c & 0xFFu));
    return static_cast<COLORREF>(c & 0xFFFFFFu);
}

std::wstring windowText(HWND h) {
    const int length = GetWindowTextLengthW(h);
    std::wstring s(static_cast<std::size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(h, s.data(), length + 1);
    s.resize(static_cast<std::size_t>(std::max(n, 0)));
    return s;
}

int resourceOf(Picture p) {
    switch (p) {
        case Picture::SplashJpeg:
            return IDR_SPLASH_JPEG;
        case Picture::Logo:
            return IDI_LOGO;
        case Picture::None:
            break;
    }
    return 0;
}

int resourceOf(Icon i) {
    switch (i) {
        case Icon::Program:
            return IDI_TARVIX;
        case Icon::Splash:
            return IDI_SPLASH;
        case Icon::None:
            break;
    }
    return 0;
}

HICON loadIcon(HINSTANCE instance, int id, int cx, int cy) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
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
    : shell_(shell), id_(id), generation_(generation) {}

FormWindow::~FormWindow() {
    destroy();
    for (HICON icon : {bigIcon_, smallIcon_, logo_})
        if (icon) DestroyIcon(icon);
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
    if (id < 0 || static_cast<std::size_t>(id) >= controls_.size()) return std::nullopt;
    const auto row = static_cast<std::size_t>(id);
    if (controls_[row] != control) return std::nullopt;
    return row;
}

const Font& FormWindow::fontOf(const ControlSpec& c) const {
    return c.font ? *c.font : spec().font;
}

// --- creation and layout ---

bool FormWindow::create(const Form& form) {
    HINSTANCE instance = shell_.instance();
    if (!registerClass(instance, windowProc)) return false;
    const WindowSpec& ws = spec();

    style_ = WS_CLIPCHILDREN;
    exStyle_ = 0;
    switch (ws.border) {
        case Border::None:
            style_ |= WS_POPUP;
            break;
        case Border::FixedSingle:
            style_ |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
            if (ws.minButton) style_ |= WS_MINIMIZEBOX;
            if (ws.maxButton) style_ |= WS_MAXIMIZEBOX;
            break;
        case Border::FixedToolWindow:
            style_ |= WS_CAPTION | WS_SYSMENU;
            exStyle_ |= WS_EX_TOOLWINDOW;
            break;
    }
    exStyle_ |= ws.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;

    // Created hidden at the origin of the primary screen; place() sizes it at
    // the dpi it then has.
    if (!CreateWindowExW(
            exStyle_, className(), widen(form.caption()).c_str(), style_, 0, 0, 0, 0, nullptr, nullptr, instance, this))
        return false;
    dpi_ = dpiOf(hwnd_);
    fonts_.setDpi(dpi_);
    place();

    if (const int icon = resourceOf(ws.icon)) {
        // The splash icon has one size only: the big icon at that size.
        const int big = ws.icon == Icon::Splash ? 0 : systemMetricForDpi(SM_CXICON, dpi_);
        const int small = systemMetricForDpi(SM_CXSMICON, dpi_);
        bigIcon_ = loadIcon(instance, icon, big, big);
        smallIcon_ = loadIcon(instance, icon, small, small);
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    }
    if (ws.picture != Picture::None) picture_.loadResource(instance, resourceOf(ws.picture));

    createControls(form);
    createTooltips();
    return true;
}

void FormWindow::place() {
    const WindowSpec& ws = spec();
    RECT client{0, 0, twipsToPixels(ws.clientWidth, dpi_), twipsToPixels(ws.clientHeight, dpi_)};
    if (ws.placement == Placement::Fixed)
        OffsetRect(&client, twipsToPixels(ws.clientLeft, dpi_), twipsToPixels(ws.clientTop, dpi_));
    RECT r = windowRectForClient(client, style_, exStyle_, dpi_);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (ws.placement == Placement::CenterScreen) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
        r.left = mi.rcMonitor.left + (mi.rcMonitor.right - mi.rcMonitor.left - width) / 2;
        r.top = mi.rcMonitor.top + (mi.rcMonitor.bottom - mi.rcMonitor.top - height) / 2;
    }
    SetWindowPos(hwnd_, nullptr, r.left, r.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT FormWindow::controlRect(std::size_t row) const {
    const TwipsRect t = spec().clientRect(row);
    const int left = twipsToPixels(t.left, dpi_);
    const int top = twipsToPixels(t.top, dpi_);
    return {left, top, left + twipsToPixels(t.width, dpi_), top + twipsToPixels(t.height, dpi_)};
}

void FormWindow::createControls(const Form& form) {
    const auto rows = spec().controls;
    controls_.assign(rows.size(), nullptr);
    shown_.assign(rows.size(), Shown{});
    timers_.assign(rows.size(), RealTimer{});
    tooltipTexts_.assign(rows.size(), std::wstring());

    int previousGroup = -1;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ControlSpec& c = rows[row];
        const Control& state = form.control(row);
        const wchar_t* cls = nullptr;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD ex = 0;
        switch (c.kind) {
            case Kind::Label:
                // SS_NOTIFY also makes the label opaque to the mouse, so that
                // only the window's true surface reaches the window.
                cls = WC_STATICW;
                style |= SS_OWNERDRAW | SS_NOTIFY;
                break;
            case Kind::PictureBox:
                cls = WC_STATICW;
                style |= SS_OWNERDRAW | SS_NOTIFY;
                ex |= WS_EX_CLIENTEDGE;
                break;
            case Kind::Button:
                cls = WC_BUTTONW;
                style |= spec().defaultButton() == row ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
                break;
            case Kind::Frame:
                cls = WC_BUTTONW;
                style |= BS_GROUPBOX;
                break;
            case Kind::OptionButton:
                // An automatic one, so that the arrow keys select within the
                // group as they move; the core's selection is shown after
                // every event all the same.
                cls = WC_BUTTONW;
                style |= BS_AUTORADIOBUTTON;
                break;
            case Kind::TextBox:
                cls = WC_EDITW;
                style |= ES_LEFT | ES_AUTOHSCROLL;
                ex |= WS_EX_CLIENTEDGE;
                break;
            case Kind::Spinner:
                cls = WC_SCROLLBARW;
                style |= SBS_VERT;
                break;
            case Kind::ComboBox:
                cls = WC_COMBOBOXW;
                style |= CBS_DROPDOWNLIST | WS_VSCROLL;
                break;
            case Kind::Line:
            case Kind::Timer:
                continue;
        }
        if (c.takesFocus()) style |= WS_TABSTOP;
        // The arrow keys move within a run of one option group; every other
        // control is a group of its own.
        const int group = spec().optionGroup(row);
        if (group < 0 || group != previousGroup) style |= WS_GROUP;
        if (!state.enabled()) style |= WS_DISABLED;
        previousGroup = group;

        const RECT r = controlRect(row);
        const std::wstring text = c.kind == Kind::ComboBox ? std::wstring() : widen(state.text());
        writing_ = true;
        HWND h = CreateWindowExW(ex,
                                 cls,
                                 text.c_str(),
                                 style,
                                 r.left,
                                 r.top,
                                 r.right - r.left,
                                 r.bottom - r.top,
                                 hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(row))),
                                 shell_.instance(),
                                 nullptr);
        writing_ = false;
        if (!h) continue;
        controls_[row] = h;
        SetWindowSubclass(h, controlProc, row, reinterpret_cast<DWORD_PTR>(this));
        shown_[row].color = state.hasForeColor() ? toColorRef(state.foreColor()) : GetSysColor(COLOR_BTNTEXT);
        shown_[row].underline = state.underline();

        switch (c.kind) {
            case Kind::TextBox:
                if (c.maxLength > 0) SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
                break;
            case Kind::Spinner:
                SetScrollRange(h, SB_CTL, 0, state.thumbRange(), FALSE);
                SetScrollPos(h, SB_CTL, state.thumbPosition(), FALSE);
                break;
            case Kind::ComboBox:
                for (std::string_view item : c.items)
                    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
                break;
            default:
                break;
        }
    }

    // Table order is the order of the window's children, hence the tab order;
    // then the frames go to the bottom, so that the controls lying over a
    // frame are drawn above it.
    for (HWND h : controls_)
        if (h) SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].kind == Kind::Frame && controls_[row])
            SetWindowPos(controls_[row], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    if (const auto row =
            std::find_if(rows.begin(), rows.end(), [](const ControlSpec& c) { return c.picture != Picture::None; });
        row != rows.end())
        logo_ = static_cast<HICON>(LoadImageW(
            shell_.instance(), MAKEINTRESOURCEW(resourceOf(row->picture)), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));

    applyFonts();
    layout();
}

void FormWindow::createTooltips() {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].tooltip.empty() || !controls_[row]) continue;
        if (!tooltip_) {
            tooltip_ = CreateWindowExW(WS_EX_TOPMOST,
                                       TOOLTIPS_CLASSW,
                                       nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT,
                                       CW_USEDEFAULT,
                                       CW_USEDEFAULT,
                                       CW_USEDEFAULT,
                                       hwnd_,
                                       nullptr,
                                       shell_.instance(),
                                       nullptr);
            if (!tooltip_) return;
        }
        tooltipTexts_[row] = widen(rows[row].tooltip);
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(controls_[row]);
        ti.lpszText = tooltipTexts_[row].data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void FormWindow::applyFonts() {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (HWND h = controls_[row])
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(fontOf(rows[row]), false)), FALSE);
}

void FormWindow::layout() {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        HWND h = controls_[row];
        if (!h) continue;
        RECT r = controlRect(row);
        if (rows[row].kind == Kind::ComboBox) {
            // A drop-down list's window height includes its open list.
            const auto item = static_cast<int>(SendMessageW(h, CB_GETITEMHEIGHT, 0, 0));
            r.bottom += item * static_cast<int>(rows[row].items.size()) + scaled(2, dpi_);
        }
        SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// --- showing and hiding ---

void FormWindow::show() {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    if (GetActiveWindow() == hwnd_ && !IsChild(hwnd_, GetFocus()))
        if (HWND first = firstTabStop()) SetFocus(first);
}

void FormWindow::hide() {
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

HWND FormWindow::firstTabStop() const {
    for (HWND h : controls_)
        if (h && (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(h) && IsWindowVisible(h)) return h;
    return nullptr;
}

// A focused push button is the one Enter presses, as in a dialog; elsewhere
// the window's own default button (if it has one) is.
void FormWindow::updateDefaultButton(HWND focus) {
    const auto rows = spec().controls;
    const auto focusRow = rowOf(focus);
    const bool focusIsButton = focusRow && rows[*focusRow].kind == Kind::Button;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        HWND h = controls_[row];
        if (!h || rows[row].kind != Kind::Button) continue;
        const bool want = focusIsButton ? h == focus : spec().defaultButton() == row;
        const bool is = (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (want != is) SendMessageW(h, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// --- bringing the widgets in line with the core ---

void FormWindow::sync(const Form& form) {
    if (!hwnd_) return;
    const HWND focusBefore = GetFocus();
    const std::wstring caption = widen(form.caption());
    if (windowText(hwnd_) != caption) SetWindowTextW(hwnd_, caption.c_str());
    for (std::size_t row = 0; row < controls_.size(); ++row) syncControl(row, form.control(row));

    // Disabling the focused control would leave the keyboard with nowhere to
    // go; the focus moves on to the next control in tab order.
    if (focusBefore && IsChild(hwnd_, focusBefore) && !IsWindowEnabled(focusBefore)) {
        HWND next = GetNextDlgTabItem(hwnd_, focusBefore, FALSE);
        SetFocus(next && next != focusBefore && IsWindowEnabled(next) ? next : hwnd_);
    }
}

bool FormWindow::setText(HWND control, const std::string& text) {
    const std::wstring wanted = widen(text);
    if (windowText(control) == wanted) return false;
    writing_ = true;
    SetWindowTextW(control, wanted.c_str());
    writing_ = false;
    return true;
}

void FormWindow::syncControl(std::size_t row, const Control& c) {
    if (c.kind() == Kind::Timer) {
        syncTimer(row, c);
        return;
    }
    HWND h = controls_[row];
    if (!h) return;
    bool repaint = false;
    if ((IsWindowEnabled(h) != FALSE) != c.enabled()) {
        EnableWindow(h, c.enabled() ? TRUE : FALSE);
        repaint = true;
    }
    switch (c.kind()) {
        case Kind::Label: {
            Shown& s = shown_[row];
            const COLORREF color = c.hasForeColor() ? toColorRef(c.foreColor()) : GetSysColor(COLOR_BTNTEXT);
            if (color != s.color || c.underline() != s.underline) repaint = true;
            s.color = color;
            s.underline = c.underline();
            if (setText(h, c.text())) repaint = true;
            if (repaint) InvalidateRect(h, nullptr, FALSE);
            break;
        }
        case Kind::Button:
        case Kind::Frame:
        case Kind::TextBox:
            setText(h, c.text());
            break;
        case Kind::OptionButton: {
            setText(h, c.text());
            const WPARAM check = c.selected() ? BST_CHECKED : BST_UNCHECKED;
            if (static_cast<WPARAM>(SendMessageW(h, BM_GETCHECK, 0, 0)) != check)
                SendMessageW(h, BM_SETCHECK, check, 0);
            // Of a group, only the selected button is a stop of the Tab key.
            const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
            const bool stop = c.selected() && c.spec().takesFocus();
            if (((style & WS_TABSTOP) != 0) != stop)
                SetWindowLongPtrW(
                    h, GWL_STYLE, stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
            break;
        }
        case Kind::Spinner: {
            const int pos = c.thumbPosition();
            if (GetScrollPos(h, SB_CTL) != pos) SetScrollPos(h, SB_CTL, pos, TRUE);
            break;
        }
        case Kind::ComboBox:
            if (static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0)) != c.listIndex())
                SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(c.listIndex()), 0);
            break;
        case Kind::PictureBox:
        case Kind::Line:
        case Kind::Timer:
            break;
    }
}

void FormWindow::syncTimer(std::size_t row, const Control& c) {
    RealTimer& t = timers_[row];
    const bool run = c.enabled() && c.interval() > 0;
    const auto id = static_cast<UINT_PTR>(controlId(row));
    if (run) {
        // SetTimer with the same id starts the interval afresh.
        if (!t.running || t.armCount != c.armCount())
            SetTimer(hwnd_, id, static_cast<UINT>(std::max<int>(c.interval(), USER_TIMER_MINIMUM)), nullptr);
        t.running = true;
        t.armCount = c.armCount();
    } else if (t.running) {
        KillTimer(hwnd_, id);
        t.running = false;
    }
}

// --- events ---

void FormWindow::onCommand(int id, int code, HWND control) {
    // Enter and Escape, from the dialog manager.
    if (id == IDOK || id == IDCANCEL) {
        if (liveForm()) shell_.forward([&](App& app) { id == IDOK ? app.defaultKey(id_) : app.cancelKey(id_); });
        return;
    }
    const auto row = rowOf(control);
    if (!row || !liveForm()) return;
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
}

void FormWindow::onVScroll(WPARAM wParam, HWND control) {
    const auto row = rowOf(control);
    const Form* form = liveForm();
    if (!row || !form) return;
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
            return;  // the thumb's dragging changes nothing until it is let go
    }
    shell_.forward([&](App& app) { app.spin(id_, *row, action, position); });
}

void FormWindow::onTimer(UINT_PTR id) {
    const auto row = static_cast<std::size_t>(id - kFirstControlId);
    if (id < kFirstControlId || row >= timers_.size() || !liveForm()) return;
    if (spec().controls[row].kind != Kind::Timer) return;
    shell_.forward([&](App& app) { app.timer(id_, row); });
}

void FormWindow::onMouseMove() {
    if (liveForm()) shell_.forward([&](App& app) { app.mouseMove(id_, std::nullopt); });
}

void FormWindow::onClose() {
    if (liveForm()) shell_.forward([&](App& app) { app.closeRequested(id_); });
}

void FormWindow::onActivate(bool active) {
    if (!active) return;
    HWND focus = savedFocus_;
    if (!focus || !IsChild(hwnd_, focus) || !IsWindowEnabled(focus)) focus = firstTabStop();
    if (focus) SetFocus(focus);
}

bool FormWindow::onSetCursor(HWND over, int hitTest) {
    const auto row = rowOf(over);
    if (hitTest != HTCLIENT || !row || !spec().controls[*row].helpCursor) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HELP));
    return true;
}

void FormWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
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
}

// --- painting ---

void FormWindow::onPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    paint(dc);
    EndPaint(hwnd_, &ps);
}

void FormWindow::paint(HDC dc) {
    if (picture_.handle()) {
        // At its own size from the top-left corner, cut off by the client area.
        const int w = scaled(picture_.width(), dpi_);
        const int h = scaled(picture_.height(), dpi_);
        picture_.draw(dc, 0, 0, w, h);
        RECT client;
        GetClientRect(hwnd_, &client);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        RECT right{w, 0, client.right, client.bottom};
        RECT below{0, h, w, client.bottom};
        if (right.left < right.right) FillRect(dc, &right, face);
        if (below.top < below.bottom) FillRect(dc, &below, face);
    }
    drawLines(dc, {}, POINT{0, 0});
}

void FormWindow::drawLines(HDC dc, std::string_view container, POINT origin) {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ControlSpec& c = rows[row];
        if (c.kind != Kind::Line || c.container != container) continue;
        HPEN pen = CreatePen(PS_SOLID, std::max(1, scaled(1, dpi_)), toColorRef(c.foreColor.value_or(0)));
        HGDIOBJ old = SelectObject(dc, pen);
        const TwipsLine l = spec().clientLine(row);
        MoveToEx(dc, twipsToPixels(l.x1, dpi_) - origin.x, twipsToPixels(l.y1, dpi_) - origin.y, nullptr);
        LineTo(dc, twipsToPixels(l.x2, dpi_) - origin.x, twipsToPixels(l.y2, dpi_) - origin.y);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// The frame is a window of its own: its lines are drawn into it, moved by
// where it stands in the client area.
void FormWindow::paintFrame(HWND frame, std::size_t row) {
    HDC dc = GetDC(frame);
    const RECT r = controlRect(row);
    drawLines(dc, spec().controls[row].name, POINT{r.left, r.top});
    ReleaseDC(frame, dc);
}

bool FormWindow::onDrawItem(const DRAWITEMSTRUCT& item) {
    const auto row = rowOf(item.hwndItem);
    if (!row) return false;
    switch (spec().controls[*row].kind) {
        case Kind::Label:
            drawLabel(item, *row);
            return true;
        case Kind::PictureBox:
            drawPicture(item);
            return true;
        default:
            return false;
    }
}

void FormWindow::drawLabel(const DRAWITEMSTRUCT& item, std::size_t row) {
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring text = windowText(item.hwndItem);
    HGDIOBJ old = SelectObject(dc, fonts_.get(fontOf(spec().controls[row]), shown_[row].underline));
    SetBkMode(dc, TRANSPARENT);
    // Disabled text as the system's own labels draw it.
    SetTextColor(dc, IsWindowEnabled(item.hwndItem) ? shown_[row].color : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(
        dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}

void FormWindow::drawPicture(const DRAWITEMSTRUCT& item) {
    RECT rc = item.rcItem;
    FillRect(item.hDC, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (logo_)
        DrawIconEx(item.hDC, rc.left, rc.top, logo_, rc.right - rc.left, rc.bottom - rc.top, 0, nullptr, DI_NORMAL);
}

// --- window procedures ---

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
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->tooltip_ = nullptr;
        std::fill(self->controls_.begin(), self->controls_.end(), nullptr);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->handleMessage(msg, wParam, lParam);
}

LRESULT FormWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_VSCROLL:
            if (lParam) onVScroll(wParam, reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_TIMER:
            onTimer(wParam);
            return 0;
        case WM_PAINT:
            onPaint();
            return 0;
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            if (picture_.handle()) return 1;  // the picture covers what it needs
            break;
        case WM_DRAWITEM:
            if (onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_SETCURSOR:
            if (onSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
            break;
        case WM_ACTIVATE:
            onActivate(LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam));
            return 0;
        case WM_SETFOCUS:
            onActivate(true);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove();
            return 0;
        case WM_CLOSE:
            onClose();
            return 0;
        case WM_DPICHANGED:
            onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case DM_GETDEFID:
            for (std::size_t row = 0; row < controls_.size(); ++row)
                if (HWND h = controls_[row]; h && spec().controls[row].kind == Kind::Button &&
                                             (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    return MAKELRESULT(controlId(row), DC_HASDEFID);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK
FormWindow::controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR row, DWORD_PTR self) {
    return reinterpret_cast<FormWindow*>(self)->handleControlMessage(
        static_cast<std::size_t>(row), hwnd, msg, wParam, lParam);
}

LRESULT FormWindow::handleControlMessage(std::size_t row, HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Kind kind = spec().controls[row].kind;
    switch (msg) {
        case WM_MOUSEMOVE: {
            const LRESULT r = DefSubclassProc(control, msg, wParam, lParam);
            if (liveForm()) shell_.forward([&](App& app) { app.mouseMove(id_, row); });
            return r;
        }
        case WM_CHAR:
            if (kind == Kind::TextBox && liveForm()) {
                const auto code = static_cast<std::int16_t>(wParam);
                std::int16_t result = code;
                shell_.forward([&](App& app) { result = app.keyPress(id_, row, code); });
                if (result == 0) return 0;
                wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(result));
            }
            break;
        case WM_NCHITTEST:
            // A group box lets the mouse through to the window; then the inside
            // of a frame would count as the window's own surface.
            if (kind == Kind::Frame) return HTCLIENT;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            // A group box takes the focus on a click; a frame never does.
            if (kind == Kind::Frame) return 0;
            break;
        case WM_ERASEBKGND:
            if (kind == Kind::Frame) {
                RECT rc;
                GetClientRect(control, &rc);
                FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_BTNFACE));
                return 1;
            }
            break;
        case WM_PAINT:
            if (kind == Kind::Frame) {
                const LRESULT r = DefSubclassProc(control, msg, wParam, lParam);
                paintFrame(control, row);
                return r;
            }
            break;
        case WM_SETFOCUS: {
            const LRESULT r = DefSubclassProc(control, msg, wParam, lParam);
            savedFocus_ = control;
            updateDefaultButton(control);
            return r;
        }
        case WM_KILLFOCUS: {
            const LRESULT r = DefSubclassProc(control, msg, wParam, lParam);
            const HWND next = reinterpret_cast<HWND>(wParam);
            const auto nextRow = rowOf(next);
            // A button taking the focus sets the default itself.
            if (!nextRow || spec().controls[*nextRow].kind != Kind::Button) updateDefaultButton(next);
            return r;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(control, controlProc, row);
            break;
        default:
            break;
    }
    return DefSubclassProc(control, msg, wParam, lParam);
}

}  // namespace tarvix::win
