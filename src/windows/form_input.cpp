// The controls' own messages, through their subclass procedure: the pointer,
// the keys and the focus go to the core; a frame keeps out of the way of the
// mouse and of the focus.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "accessible_names.hpp"
#include "accessible_object.hpp"
#include "form_window.hpp"
#include "shell.hpp"
#include "text.hpp"

namespace tarvix::win {

// No exception leaves a subclass procedure: one that gets here ends the program.
LRESULT CALLBACK
FormWindow::controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR row, DWORD_PTR self) {
    const ControlMessage m{static_cast<std::size_t>(row), hwnd, msg, wParam, lParam};
    auto* window = reinterpret_cast<FormWindow*>(self);
    try {
        return window->handleControlMessage(m);
    } catch (...) {
        window->shell_.fail(std::current_exception());
        return m.byDefault();
    }
}

LRESULT FormWindow::ControlMessage::byDefault() const {
    return DefSubclassProc(control, msg, wParam, lParam);
}

LRESULT FormWindow::handleControlMessage(const ControlMessage& m) {
    // clang-format off
    switch (m.msg) {
        case WM_MOUSEMOVE: return onControlMouseMove(m);
        case WM_CHAR: return onControlChar(m);
        case WM_SETFOCUS: return onControlSetFocus(m);
        case WM_KILLFOCUS: return onControlKillFocus(m);
        case WM_NCHITTEST: return onFrameHitTest(m);
        case WM_LBUTTONDOWN: return onFrameClick(m);
        case WM_LBUTTONDBLCLK: return onFrameClick(m);
        case WM_LBUTTONUP: return onFrameClick(m);
        case WM_ERASEBKGND: return onFrameEraseBackground(m);
        case WM_PAINT: return onFramePaint(m);
        case WM_KEYDOWN: return onControlKeyDown(m);
        case WM_GETOBJECT: return onControlGetObject(m);
        case kAccessibleQuery: return onAccessibleQuery(m);
        case WM_NCDESTROY: return onControlNcDestroy(m);
        default: return m.byDefault();
    }
    // clang-format on
}

LRESULT FormWindow::onControlMouseMove(const ControlMessage& m) {
    const LRESULT r = m.byDefault();
    if (liveForm()) shell_.forward([&](App& app) { app.mouseMove(id_, m.row); });
    return r;
}

// A text box's key filter may change the character or (0) drop it.
LRESULT FormWindow::onControlChar(const ControlMessage& m) {
    if (spec().controls[m.row].kind != Kind::TextBox || !liveForm()) return m.byDefault();
    const auto code = static_cast<std::int16_t>(m.wParam);
    std::int16_t result = code;
    shell_.forward([&](App& app) { result = app.keyPress(id_, m.row, code); });
    if (result == 0) return 0;
    return DefSubclassProc(m.control, m.msg, static_cast<WPARAM>(static_cast<std::uint16_t>(result)), m.lParam);
}

// Space opens a focused link, as it presses a focused button; Enter comes
// through the dialog manager (onCommand).
LRESULT FormWindow::onControlKeyDown(const ControlMessage& m) {
    if (m.wParam != VK_SPACE || !spec().controls[m.row].link || !liveForm()) return m.byDefault();
    shell_.forward([&](App& app) { app.click(id_, m.row); });
    return 0;
}

bool FormWindow::answersAccessibility(std::size_t row) const {
    const ControlSpec& c = spec().controls[row];
    const AccessibleSpec* a = accessibleSpec(spec(), row);
    return c.link || c.kind == Kind::ComboBox || (a && !a->describedBy.empty());
}

LRESULT FormWindow::onControlGetObject(const ControlMessage& m) {
    if (answersAccessibility(m.row))
        if (const LRESULT r = accessibleObject(m.control, m.wParam, m.lParam)) return r;
    return m.byDefault();
}

LRESULT FormWindow::onAccessibleQuery(const ControlMessage& m) {
    const Form* form = liveForm();
    if (!form || !answersAccessibility(m.row)) return FALSE;
    auto* out = reinterpret_cast<std::wstring*>(m.lParam);
    switch (m.wParam) {
        case kQueryLink:
            return spec().controls[m.row].link ? TRUE : FALSE;
        case kQueryValue:
            // The mode list's value is the mode chosen.
            if (spec().controls[m.row].kind != Kind::ComboBox || form->control(m.row).text().empty()) return FALSE;
            *out = widen(form->control(m.row).text());
            return TRUE;
        case kQueryDescription: {
            const std::string d = accessibleDescription(*form, m.row);
            if (d.empty()) return FALSE;
            *out = widen(d);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

LRESULT FormWindow::onControlSetFocus(const ControlMessage& m) {
    const LRESULT r = m.byDefault();
    showsFocus(m.row);
    savedFocus_ = m.control;
    updateDefaultButton(m.control);
    reportFocus(m.row);
    return r;
}

LRESULT FormWindow::onControlKillFocus(const ControlMessage& m) {
    const LRESULT r = m.byDefault();
    showsFocus(m.row);
    const HWND next = reinterpret_cast<HWND>(m.wParam);
    const auto nextRow = rowOf(next);
    // A button taking the focus sets the default itself.
    if (!nextRow || spec().controls[*nextRow].kind != Kind::Button) updateDefaultButton(next);
    reportFocus(nextRow);
    return r;
}

LRESULT FormWindow::onControlNcDestroy(const ControlMessage& m) {
    RemoveWindowSubclass(m.control, controlProc, m.row);
    return m.byDefault();
}

// A group box lets the mouse through to the window; then the inside of a
// frame would count as the window's own surface.
LRESULT FormWindow::onFrameHitTest(const ControlMessage& m) {
    return isFrame(m.row) ? HTCLIENT : m.byDefault();
}

// A group box takes the focus on a click; a frame never does.
LRESULT FormWindow::onFrameClick(const ControlMessage& m) {
    return isFrame(m.row) ? 0 : m.byDefault();
}

}  // namespace tarvix::win
