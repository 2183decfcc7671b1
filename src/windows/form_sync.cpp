// Bringing the widgets in line with the core's state: texts, checks, thumbs,
// selections, enabled flags, real timers, and where the focus and the default
// button are. Only what differs is written, so that a sync after every event
// costs little and causes no echo.
#include <algorithm>

#include "form_window.hpp"
#include "shell.hpp"
#include "text.hpp"

namespace tarvix::win {

void FormWindow::sync(const Form& form) {
    if (!hwnd_) return;
    const HWND focusBefore = GetFocus();
    const std::wstring caption = widen(form.caption());
    if (windowText(hwnd_) != caption) SetWindowTextW(hwnd_, caption.c_str());
    for (std::size_t row = 0; row < widgets_.size(); ++row) syncControl(row, form.control(row));
    clock_.follow(form);
    accessibility_.follow(*this, form);
    keepFocusUsable(focusBefore);
}

// Disabling the focused control would leave the keyboard with nowhere to go;
// the focus moves on to the next control in tab order.
void FormWindow::keepFocusUsable(HWND focusBefore) {
    if (!focusBefore || !IsChild(hwnd_, focusBefore) || IsWindowEnabled(focusBefore)) return;
    HWND next = GetNextDlgTabItem(hwnd_, focusBefore, FALSE);
    SetFocus(next && next != focusBefore && IsWindowEnabled(next) ? next : hwnd_);
}

void FormWindow::reportFocus(std::optional<std::size_t> row) {
    if (liveForm()) shell_.forward([&](App& app) { app.focusChanged(id_, row); });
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
    if (c.kind() == Kind::Timer) return;
    Widget& w = widgets_[row];
    HWND h = w.hwnd;
    if (!h) return;
    bool repaint = false;
    if ((IsWindowEnabled(h) != FALSE) != c.enabled()) {
        EnableWindow(h, c.enabled() ? TRUE : FALSE);
        repaint = true;
    }
    switch (c.kind()) {
        case Kind::Label: {
            const COLORREF color = textColor(c);
            if (color != w.shownColor || c.underline() != w.shownUnderline) repaint = true;
            w.shownColor = color;
            w.shownUnderline = c.underline();
            if (setText(h, c.text())) repaint = true;
            if (repaint) InvalidateRect(h, nullptr, FALSE);
            break;
        }
        case Kind::Button:
        case Kind::Frame:
            setText(h, c.text());
            break;
        case Kind::TextBox:
            // SetWindowText leaves the caret at the start, where Backspace and
            // the next digit would do nothing.
            if (setText(h, c.text()) && GetFocus() == h) {
                const auto end = static_cast<WPARAM>(GetWindowTextLengthW(h));
                SendMessageW(h, EM_SETSEL, end, static_cast<LPARAM>(end));
            }
            break;
        case Kind::OptionButton: {
            setText(h, c.text());
            const WPARAM check = c.selected() ? BST_CHECKED : BST_UNCHECKED;
            if (static_cast<WPARAM>(SendMessageW(h, BM_GETCHECK, 0, 0)) != check)
                SendMessageW(h, BM_SETCHECK, check, 0);
            const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
            const bool stop = c.isTabStop();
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

HWND FormWindow::firstTabStop() const {
    const Form* form = liveForm();
    const auto row = form ? form->firstTabStop() : std::nullopt;
    return row ? widgets_[*row].hwnd : nullptr;
}

// The button Enter would press is drawn as the default one.
void FormWindow::updateDefaultButton(HWND focus) {
    const auto rows = spec().controls;
    const auto enter = spec().enterButton(rowOf(focus));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        HWND h = widgets_[row].hwnd;
        if (!h || rows[row].kind != Kind::Button) continue;
        const bool want = enter == row;
        const bool is = (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (want != is) SendMessageW(h, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

}  // namespace tarvix::win
