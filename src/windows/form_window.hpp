// One real top-level window for one loaded window of the core, built from its
// layout table. It forwards every toolkit event to the core through the shell
// and, when the shell asks, brings its widgets in line with the core's state.
// It decides nothing itself.
//
// Its sources go by job: form_window.cpp the window and its procedure,
// form_input.cpp the controls' own messages, form_controls.cpp building the
// controls, form_sync.cpp bringing them in line, form_paint.cpp painting.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessible.hpp"
#include "fonts.hpp"
#include "form.hpp"
#include "layout.hpp"
#include "picture.hpp"
#include "win32_handles.hpp"
#include "window_clock.hpp"

namespace tarvix::win {

class Shell;

class FormWindow {
public:
    // Control ids start above IDOK and IDCANCEL, which the dialog manager sends
    // for Enter and Escape.
    static constexpr int kFirstControlId = 100;
    static int controlId(std::size_t row) { return kFirstControlId + static_cast<int>(row); }
    static const wchar_t* className() { return L"TarvixForm"; }

    // The window of a loaded core window, hidden, with its controls; nullptr
    // when it cannot be made.
    static std::unique_ptr<FormWindow> create(Shell& shell, const Form& form, unsigned generation);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // A window made ahead becomes the core's window of `generation`; sync()
    // then brings it in line.
    void adopt(unsigned generation) { generation_ = generation; }
    // The same jobs and names as the Linux shell's windows: on screen, off it
    // (the core's window is gone), then destroyed.
    void present();
    void retire();
    void destroy();
    void bringToFront();
    // Widgets, caption and timers from the core's state.
    void sync(const Form& form);

    HWND hwnd() const { return hwnd_; }
    WindowId id() const { return id_; }
    unsigned generation() const { return generation_; }
    // The control of a row of the layout table, or nullptr (lines, timers).
    HWND control(std::size_t row) const { return row < widgets_.size() ? widgets_[row].hwnd : nullptr; }

private:
    // What the window keeps for one row of its layout table.
    struct Widget {
        HWND hwnd = nullptr;  // none for lines and timers
        // A label as it was last drawn; a change of either repaints it.
        COLORREF shownColor = 0;
        bool shownUnderline = false;
        // The tooltip control keeps a pointer to this text.
        std::wstring tooltip;
    };
    // A message to one of the controls, as its subclass procedure has it.
    struct ControlMessage {
        std::size_t row;
        HWND control;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT byDefault() const;
    };

    // Below the control ids: set once the window is first on screen.
    static constexpr UINT_PTR kFirstFrameTimer = 1;
    // The one real timer of the window's timers.
    static constexpr UINT_PTR kClockTimer = 2;

    FormWindow(Shell& shell, WindowId id, unsigned generation);
    bool build(const Form& form);
    void setIcons();

    // --- the window and its procedure (form_window.cpp) ---
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT byDefault(UINT msg, WPARAM wParam, LPARAM lParam) const;

    LRESULT onCommand(int id, int code, HWND control);
    LRESULT onVScroll(WPARAM wParam, HWND control);
    LRESULT onTimer(UINT_PTR id);
    LRESULT onFirstFrame();
    LRESULT onPaint();
    LRESULT onPrintClient(HDC dc);
    LRESULT onEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT onDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT onSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT onActivate(bool active);
    LRESULT onDpiChanged(UINT dpi, const RECT& suggested);
    LRESULT onMouseMove();
    LRESULT onClose();
    LRESULT onPowerBroadcast(WPARAM event);
    LRESULT onGetDefId() const;
    LRESULT onNcDestroy(WPARAM wParam, LPARAM lParam);

    const WindowSpec& spec() const;
    // The core's window, while it is still the one this window was made for.
    const Form* liveForm() const;
    std::optional<std::size_t> rowOf(HWND control) const;
    bool isFrame(std::size_t row) const;
    void place();

    // --- the controls' own messages (form_input.cpp) ---
    static LRESULT CALLBACK
    controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR row, DWORD_PTR self);
    LRESULT handleControlMessage(const ControlMessage& m);
    LRESULT onControlMouseMove(const ControlMessage& m);
    LRESULT onControlChar(const ControlMessage& m);
    LRESULT onControlKeyDown(const ControlMessage& m);
    LRESULT onControlGetObject(const ControlMessage& m);
    LRESULT onAccessibleQuery(const ControlMessage& m);
    // Whether the control's accessible object is the program's own.
    bool answersAccessibility(std::size_t row) const;
    LRESULT onControlSetFocus(const ControlMessage& m);
    LRESULT onControlKillFocus(const ControlMessage& m);
    LRESULT onControlNcDestroy(const ControlMessage& m);
    // A frame lets the mouse through to nothing and takes no focus on a click.
    LRESULT onFrameHitTest(const ControlMessage& m);
    LRESULT onFrameClick(const ControlMessage& m);

    // --- building the controls (form_controls.cpp) ---
    bool createControls(const Form& form);
    void createTooltips();
    void layout();
    void applyFonts();
    // The layout's client rectangle of a row, in pixels at the window's dpi.
    RECT controlRect(std::size_t row) const;
    const Font& fontOf(const ControlSpec& c) const;

    // --- bringing the widgets in line (form_sync.cpp) ---
    void syncControl(std::size_t row, const Control& c);
    // False when the control already shows the text.
    bool setText(HWND control, const std::string& text);
    void keepFocusUsable(HWND focusBefore);
    // Tells the core where the focus went: a control of this window, or none.
    void reportFocus(std::optional<std::size_t> row);
    void updateDefaultButton(HWND focus);
    HWND firstTabStop() const;

    // --- painting (form_paint.cpp) ---
    static COLORREF colorRef(Color c);
    // A label's colour as the core sets it.
    static COLORREF textColor(const Control& c);
    // What WM_PAINT draws, also for WM_PRINTCLIENT.
    void paint(HDC dc);
    void drawLabel(const DRAWITEMSTRUCT& item, std::size_t row);
    void drawPicture(const DRAWITEMSTRUCT& item);
    // An owner-drawn control that takes the focus draws it: anew on each change.
    void showsFocus(std::size_t row);
    // The lines of a container, into a dc whose origin lies at origin of the client area.
    void drawLines(HDC dc, std::string_view container, POINT origin);
    LRESULT onFrameEraseBackground(const ControlMessage& m);
    LRESULT onFramePaint(const ControlMessage& m);
    void paintFrame(HWND frame, std::size_t row);
    void eraseFrame(HWND frame, HDC dc);

    Shell& shell_;
    WindowId id_;
    unsigned generation_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND savedFocus_ = nullptr;
    UINT dpi_ = 96;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    FontCache fonts_{96};
    std::vector<Widget> widgets_;
    Bitmap picture_;
    // The picture while it is decoded, until the window is first shown.
    std::unique_ptr<JpegDecoding> decoding_;
    UniqueIcon bigIcon_;
    UniqueIcon smallIcon_;
    UniqueIcon logo_;
    // The logo's colours, scaled smoothly at a dpi above 96.
    Bitmap logoColors_;
    Accessibility accessibility_;
    WindowClock clock_;
    // Set while this window writes a text box itself, so that the EN_CHANGE
    // it causes is not taken for the user's edit.
    bool writing_ = false;
};

}  // namespace tarvix::win
