// A window of the program as the core sees it: its caption and the run-time
// state of its controls, one per row of its layout table. Only the window's
// own code attaches handlers to its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control.hpp"
#include "layout.hpp"

namespace tarvix {

class App;

class Form {
public:
    Form(App& app, const WindowSpec& spec);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const WindowSpec& spec() const { return *spec_; }
    const std::string& caption() const { return caption_; }

    std::size_t controlCount() const { return controls_.size(); }
    Control& control(std::size_t row) { return *controls_.at(row); }
    const Control& control(std::size_t row) const { return *controls_.at(row); }
    Control& control(std::string_view name, int index = -1);
    const Control& control(std::string_view name, int index = -1) const;

    // The rows whose controls changed or were announced, in order.
    const ChangeLog& changeLog() const { return changes_; }

    // Where the focus goes when the window opens or comes back with no usable
    // focus: the first enabled tab stop in tab order; nullopt when none.
    std::optional<std::size_t> firstTabStop() const;

    // The control that has the keyboard focus, as the shell reports it; none
    // while the window itself is not active.
    std::optional<std::size_t> focusedRow() const { return focus_; }
    bool hasFocus(const Control& c) const { return focus_ && controls_[*focus_].get() == &c; }
    // The shell reports where the focus went; leaving runs focusLeft.
    void focusMoved(std::optional<std::size_t> row);

    // The Load handler, run before the window is first shown.
    virtual void load() {}
    // The pointer moved over the window's own surface, not over a control.
    virtual void surfaceMouseMove() {}

protected:
    // The focus has left this control (to another or out of the window).
    virtual void focusLeft(Control& /*c*/) {}
    void setCaption(std::string c) { caption_ = std::move(c); }
    // The window's handlers of its controls' events.
    static void onClick(Control& c, std::function<void()> f) { c.onClick_ = std::move(f); }
    static void onChange(Control& c, std::function<void()> f) { c.onChange_ = std::move(f); }
    static void onTimer(Control& c, std::function<void()> f) { c.onTimer_ = std::move(f); }
    static void onMouseMove(Control& c, std::function<void()> f) { c.onMouseMove_ = std::move(f); }
    static void onKeyPress(Control& c, std::function<void(std::int16_t&)> f) { c.onKeyPress_ = std::move(f); }
    App& app_;

private:
    const WindowSpec* spec_;
    std::string caption_;
    // Each control where it was made: the shells follow every row after each
    // event, and a deque's index costs more than the comparison it serves.
    std::vector<std::unique_ptr<Control>> controls_;
    ChangeLog changes_;
    std::optional<std::size_t> focus_;
};

class StartForm : public Form {
public:
    explicit StartForm(App& app);
    Control& Timer1 = control("Timer1");

private:
    void Timer1_Timer();
};

}  // namespace tarvix
