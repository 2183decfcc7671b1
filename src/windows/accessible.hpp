// What MSAA and UI Automation (Narrator, NVDA) are told of a window's
// controls, from the core's table of names: a hidden label just before each
// text box and list in the stacking order, where Windows looks for a
// control's name; dynamic annotation where no label can serve (the spinners
// with their field's number, lbl7); the logo's name as its window text; and
// the status line as a polite live region that is told of a run's news.
// Annotation may be missing (Wine has none): then only the labels name.
#pragma once

#include <windows.h>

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
    // What is known of one row: the news and number last told, and which
    // annotations it was given (bits by kProperties), to be cleared again.
    struct Row {
        HWND hwnd = nullptr;
        unsigned news = 0;
        int number = -1;
        unsigned annotated = 0;
    };
    void annotate(Row& row, unsigned property, LONG value);
    void annotate(Row& row, unsigned property, const wchar_t* text);

    IAccPropServices* services_ = nullptr;
    std::vector<Row> rows_;
};

}  // namespace tarvix::win
