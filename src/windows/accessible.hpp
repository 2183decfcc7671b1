// What MSAA and UI Automation (Narrator, NVDA) are told of a window's
// controls, from the core's table of names: a hidden label just before each
// text box and list in the stacking order, where Windows looks for a
// control's name; dynamic annotation where no label can serve (the spinners
// with their field's number, lbl7); the logo's name as its window text; and
// the status line as a polite live region that is told of a run's news.
// Annotation may be missing (Wine has none): then only the labels name.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "form.hpp"

struct IAccPropServices;

namespace tarvix::win {

class FormWindow;

class Accessibility {
public:
    Accessibility() = default;
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    // Once the window's controls are made and stacked.
    void describe(const FormWindow& window, const Form& form);
    // After each bringing in line: the spinners' numbers, the news.
    void follow(const FormWindow& window, const Form& form);

private:
    void annotateNumber(HWND control, const GUID& property, LONG number);
    void annotateText(HWND control, const GUID& property, const std::wstring& text);

    IAccPropServices* services_ = nullptr;
    // What was annotated, to be cleared again.
    std::vector<std::pair<HWND, GUID>> annotated_;
    std::vector<unsigned> news_;
    std::vector<int> numbers_;
};

}  // namespace tarvix::win
