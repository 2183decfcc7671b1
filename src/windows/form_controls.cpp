// Building the controls of a window from its layout table: one child window
// a row, its tooltip, font and place at the window's dpi.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "dpi.hpp"
#include "form_window.hpp"
#include "shell.hpp"
#include "text.hpp"
#include "ui_thread.hpp"

namespace tarvix::win {
namespace {

void limitText(HWND h, const ControlSpec& c, const Control&) {
    if (c.maxLength > 0) SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
}

void setThumb(HWND h, const ControlSpec&, const Control& state) {
    SetScrollRange(h, SB_CTL, 0, state.thumbRange(), FALSE);
    SetScrollPos(h, SB_CTL, state.thumbPosition(), FALSE);
}

void addItems(HWND h, const ControlSpec& c, const Control&) {
    for (std::string_view item : c.items)
        SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
}

// How a kind of control is made: its window class and styles, and what it is
// given once it exists. Lines are painted and timers belong to the window.
struct KindClass {
    Kind kind;
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
    void (*setUp)(HWND control, const ControlSpec& spec, const Control& state);
};

// SS_NOTIFY also makes a label opaque to the mouse, so that only the window's
// true surface reaches the window. Option buttons are automatic ones, so that
// the arrow keys select within the group as they move; the core's selection is
// shown after every event all the same.
constexpr KindClass kKindClasses[] = {
    {Kind::Label, WC_STATICW, SS_OWNERDRAW | SS_NOTIFY, 0, nullptr},
    {Kind::PictureBox, WC_STATICW, SS_OWNERDRAW | SS_NOTIFY, WS_EX_CLIENTEDGE, nullptr},
    {Kind::Button, WC_BUTTONW, BS_PUSHBUTTON, 0, nullptr},
    {Kind::Frame, WC_BUTTONW, BS_GROUPBOX, 0, nullptr},
    {Kind::OptionButton, WC_BUTTONW, BS_AUTORADIOBUTTON, 0, nullptr},
    {Kind::TextBox, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, limitText},
    {Kind::Spinner, WC_SCROLLBARW, SBS_VERT, 0, setThumb},
    {Kind::ComboBox, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 0, addItems},
};

const KindClass* kindClass(Kind kind) {
    const auto* it = std::find_if(
        std::begin(kKindClasses), std::end(kKindClasses), [kind](const KindClass& k) { return k.kind == kind; });
    return it == std::end(kKindClasses) ? nullptr : it;
}

}  // namespace

const Font& FormWindow::fontOf(const ControlSpec& c) const {
    return c.font ? *c.font : spec().font;
}

RECT FormWindow::controlRect(std::size_t row) const {
    const TwipsRect t = spec().clientRect(row);
    const int left = twipsToPixels(t.left, dpi_);
    const int top = twipsToPixels(t.top, dpi_);
    return {left, top, left + twipsToPixels(t.width, dpi_), top + twipsToPixels(t.height, dpi_)};
}

bool FormWindow::createControls(const Form& form) {
    const auto rows = spec().controls;
    widgets_.assign(rows.size(), Widget{});

    int previousGroup = -1;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ControlSpec& c = rows[row];
        const KindClass* kind = kindClass(c.kind);
        if (!kind) continue;
        // Only now: a window without controls (the splash) never waits for them.
        if (!UiThread::commonControls()) return false;
        const Control& state = form.control(row);
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind->style;
        if (spec().defaultButton() == row) style |= BS_DEFPUSHBUTTON;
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
        HWND h = CreateWindowExW(kind->exStyle,
                                 kind->windowClass,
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
        if (!h) return false;
        Widget& w = widgets_[row];
        w.hwnd = h;
        w.shownColor = textColor(state);
        w.shownUnderline = state.underline();
        SetWindowSubclass(h, controlProc, row, reinterpret_cast<DWORD_PTR>(this));
        if (kind->setUp) kind->setUp(h, c, state);
    }

    // The order of the window's children is its stack and the dialog
    // manager's tab order; the layout's stack keeps the tab stops in tab order.
    for (std::size_t row : spec().stackingOrder())
        if (HWND h = widgets_[row].hwnd)
            SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const auto logo =
        std::find_if(rows.begin(), rows.end(), [](const ControlSpec& c) { return c.picture != Picture::None; });
    if (logo != rows.end()) {
        logo_ = loadIcon(shell_.instance(), resourceOf(logo->picture), 0);
        logoColors_.loadIconColors(logo_.get());
    }

    applyFonts();
    layout();
    accessibility_.describe(*this, form);
    return true;
}

void FormWindow::createTooltips() {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        Widget& w = widgets_[row];
        if (rows[row].tooltip.empty() || !w.hwnd) continue;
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
        w.tooltip = widen(rows[row].tooltip);
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(w.hwnd);
        ti.lpszText = w.tooltip.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void FormWindow::applyFonts() {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (HWND h = widgets_[row].hwnd)
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(fontOf(rows[row]), false)), FALSE);
}

void FormWindow::layout() {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        HWND h = widgets_[row].hwnd;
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

}  // namespace tarvix::win
