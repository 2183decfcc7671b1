// The run-time state of one control, with the event rules the program relies
// on: a write by code to a text or a spinner runs its Change handler at once,
// nested in the write; a spinner's Change runs only when its value really
// changes; pressing a button by code runs its Click at once; all of this also
// for disabled controls. The shells read this state and bring their widgets in
// line with it; they never keep a copy of their own. Only the windows' own
// code (Form) attaches handlers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "layout.hpp"

namespace tarvix {

// Which rows of a window changed, newest last: a shell that follows the
// window visits the row or two a tick changed, not all of them.
class ChangeLog {
public:
    static constexpr std::size_t kKept = 64;

    void note(std::size_t row) {
        rows_[count_ % kKept] = static_cast<std::uint16_t>(row);
        ++count_;
    }
    // Rows noted so far.
    std::uint64_t count() const { return count_; }
    // Calls `f` with each row noted after the first `seen`, a row perhaps
    // more than once; false, calling nothing, when the log no longer holds
    // them all.
    template <class F>
    bool since(std::uint64_t seen, F&& f) const {
        if (seen > count_ || count_ - seen > kKept) return false;
        for (std::uint64_t i = seen; i < count_; ++i) f(std::size_t{rows_[i % kKept]});
        return true;
    }

private:
    std::array<std::uint16_t, kKept> rows_{};
    std::uint64_t count_ = 0;
};

// What the user did to a spinner.
enum class SpinAction { UpperArrow, LowerArrow, Thumb };

class Control {
public:
    explicit Control(const ControlSpec& spec);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const ControlSpec& spec() const { return *spec_; }
    Kind kind() const { return spec_->kind; }

    // Caption of a label, button, frame or option button; text of a text box;
    // the selected entry of a drop-down list ("" when none is selected).
    const std::string& text() const;
    // A write by code. For a text box a changed text runs Change; for a
    // drop-down list an equal entry is selected, any other text is refused.
    void setText(std::string text);

    bool enabled() const { return enabled_; }
    // For a timer, enabling a stopped one starts its interval afresh.
    void setEnabled(bool on);

    Color foreColor() const { return foreColor_; }
    bool hasForeColor() const { return hasForeColor_; }
    void setForeColor(Color c);

    bool underline() const { return underline_; }
    void setUnderline(bool on);

    // Spinner value. A write outside lowestValue()..highestValue() throws std::out_of_range, as the
    // toolkit's scroll bar does; an equal value runs nothing.
    int value() const { return value_; }
    void setValue(int v);
    // Scroll positions run 0..thumbRange(), 0 at the upper arrow, where the
    // value is the layout's valueAtTop.
    int thumbRange() const;
    int thumbPosition() const { return thumbAt(*spec_, value_); }
    static int thumbAt(const ControlSpec& spinner, int value);
    // The user's arrow moves the thumb one position; a thumb let go at a
    // position takes that position, kept within the range.
    void spin(SpinAction action, int position = 0);

    bool selected() const { return selected_; }
    void setSelected(bool on);
    // A stop of the Tab key now: a control that takes the focus, and of an
    // option group only the selected button (the arrows move within it).
    bool isTabStop() const { return spec_->takesFocus() && (kind() != Kind::OptionButton || selected_); }

    int listIndex() const { return listIndex_; }
    void setListIndex(int i);

    int interval() const { return interval_; }
    void setInterval(int ms);
    // Counts the moments the timer was started afresh; a shell restarts its
    // real timer whenever this moves.
    unsigned armCount() const { return armCount_; }

    // Pressing the button (Value = True), by code or by the user: runs Click.
    void press();
    // The user's edit of a text box: takes the new text and runs Change.
    void edited(std::string text);
    // Change is running for the text the user entered, and no write by code
    // has replaced that text yet.
    bool changingByUser() const { return changingByUser_; }
    // Runs the Timer handler.
    void tick();
    // Runs the MouseMove handler.
    void mouseMove();
    // Runs the KeyPress handler, which may change or (0) discard the code.
    void keyPress(std::int16_t& code);

    // Marks the control's present state as news for assistive technology (a
    // run started, stopped or fired); a shell tells it whenever this moves.
    void announce();
    unsigned announceCount() const { return announceCount_; }

private:
    friend class Form;
    // What the shells look at for every control after every event comes
    // first, in one cache line; the text and the handlers after it.
    const ControlSpec* spec_;
    bool enabled_;
    bool hasForeColor_;
    bool underline_ = false;
    bool changingByUser_ = false;
    bool selected_;
    Color foreColor_;
    int value_ = 0;
    int listIndex_ = -1;
    int interval_;
    unsigned armCount_ = 0;
    unsigned announceCount_ = 0;
    // The form's log, where every change of the control's state is noted
    // under its row, so that a shell brings only the widgets in line whose
    // control changed.
    ChangeLog* log_ = nullptr;
    std::size_t row_ = 0;

    void changed();

    std::string text_;
    std::function<void()> onClick_;
    std::function<void()> onChange_;
    std::function<void()> onTimer_;
    std::function<void()> onMouseMove_;
    std::function<void(std::int16_t&)> onKeyPress_;
};

// What a shell's real timer must do to follow a timer control: run while the
// control is enabled with an interval, and start afresh whenever the core
// started it afresh.
struct TimerFollower {
    enum class Step { Keep, Start, Stop };
    bool running = false;
    unsigned armCount = 0;

    Step follow(const Control& c) {
        if (c.enabled() && c.interval() > 0) {
            const bool again = !running || armCount != c.armCount();
            running = true;
            armCount = c.armCount();
            return again ? Step::Start : Step::Keep;
        }
        if (!running) return Step::Keep;
        running = false;
        return Step::Stop;
    }
};

}  // namespace tarvix
