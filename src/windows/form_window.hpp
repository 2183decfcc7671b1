// One real top-level window for one loaded window of the core, built from its
// layout table. It forwards every toolkit event to the core through the shell
// and, when the shell asks, brings its widgets in line with the core's state.
// It decides nothing itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fonts.hpp"
#include "form.hpp"
#include "layout.hpp"
#include "picture.hpp"

namespace tarvix::win {

class Shell;

class FormWindow {
public:
    // Control ids start above IDOK and IDCANCEL, which the dialog manager sends
    // for Enter and Escape.
    static constexpr int kFirstControlId = 100;
    static int controlId(std::size_t row) { return kFirstControlId + static_cast<int>(row); }
    static const wchar_t* className() { return L"TarvixForm"; }

    FormWindow(Shell& shell, WindowId id, unsigned generation);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Creates the hidden window and its controls; false on failure.
    bool create(const Form& form);
    void show();
    void hide();
    void destroy();
    void bringToFront();
    // Widgets, caption and timers from the core's state.
    void sync(const Form& form);

    HWND hwnd() const { return hwnd_; }
    WindowId id() const { return id_; }
    unsigned generation() const { return generation_; }
    UINT dpi() const { return dpi_; }
    // The control of a row of the layout table, or nullptr (lines, timers).
    HWND control(std::size_t row) const { return row < controls_.size() ? controls_[row] : nullptr; }

private:
    struct Shown {
        Color color = 0;
        bool underline = false;
    };
    struct RealTimer {
        bool running = false;
        unsigned armCount = 0;
    };

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK
    controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR row, DWORD_PTR self);
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT handleControlMessage(std::size_t row, HWND control, UINT msg, WPARAM wParam, LPARAM lParam);

    void onCommand(int id, int code, HWND control);
    void onVScroll(WPARAM wParam, HWND control);
    void onTimer(UINT_PTR id);
    void onPaint();
    // What WM_PAINT draws, also for WM_PRINTCLIENT.
    void paint(HDC dc);
    bool onDrawItem(const DRAWITEMSTRUCT& item);
    bool onSetCursor(HWND over, int hitTest);
    void onActivate(bool active);
    void onDpiChanged(UINT dpi, const RECT& suggested);
    void onMouseMove();
    void onClose();

    const WindowSpec& spec() const;
    // The core's window, while it is still the one this window was made for.
    const Form* liveForm() const;
    std::optional<std::size_t> rowOf(HWND control) const;

    void createControls(const Form& form);
    void createTooltips();
    void place();
    void layout();
    void applyFonts();
    // The layout's client rectangle of a row, in pixels at the window's dpi.
    RECT controlRect(std::size_t row) const;
    const Font& fontOf(const ControlSpec& c) const;

    void syncControl(std::size_t row, const Control& c);
    void syncTimer(std::size_t row, const Control& c);
    // False when the control already shows the text.
    bool setText(HWND control, const std::string& text);
    void keepFocusUsable();
    void updateDefaultButton(HWND focus);
    HWND firstTabStop() const;

    void drawLabel(const DRAWITEMSTRUCT& item, std::size_t row);
    void drawPicture(const DRAWITEMSTRUCT& item);
    // The lines of a container, into a dc whose origin lies at origin of the client area.
    void drawLines(HDC dc, std::string_view container, POINT origin);
    void paintFrame(HWND frame, std::size_t row);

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
    std::vector<HWND> controls_;
    std::vector<Shown> shown_;
    std::vector<RealTimer> timers_;
    std::vector<std::wstring> tooltipTexts_;
    Bitmap picture_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HICON logo_ = nullptr;
    // Set while this window writes a text box itself, so that the EN_CHANGE
    // it causes is not taken for the user's edit.
    bool writing_ = false;
};

}  // namespace tarvix::win
