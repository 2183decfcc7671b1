/*
 * Changes one control's state and runs the handlers that follow from it. A write to a text box or
 * spinner that changes nothing is dropped; otherwise the value is stored, the row noted in the log
 * and Change run last, so the handler sees the new state. User input comes in through edited, spin
 * and press, and spin ends in the same setValue as a write by code. The spec is held by pointer
 * and must outlive the control.
 */
#include "control.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tarvix {

namespace {
// Has to outlive the call, since text() hands out a reference.
const std::string kEmpty;
}

Control::Control(const ControlSpec& spec)
    : spec_(&spec),
      enabled_(spec.enabled),
      hasForeColor_(spec.foreColor.has_value()),
      selected_(spec.selected),
      foreColor_(spec.foreColor.value_or(0)),
      interval_(spec.interval),
      text_(spec.caption) {
    // A timer enabled by its layout counts as started once already; setEnabled counts only a
    // change from off to on.
    if (spec.kind == Kind::Timer && enabled_) armCount_ = 1;
}

const std::string& Control::text() const {
    if (spec_->kind != Kind::ComboBox) return text_;
    return listIndex_ < 0 ? kEmpty : text_;
}

void Control::setText(std::string text) {
    if (spec_->kind == Kind::ComboBox) {
        // Runs on after a match, so of equal entries the last one ends up selected; a text without
        // a match leaves the selection alone.
        for (std::size_t i = 0; i < spec_->items.size(); ++i)
            if (spec_->items[i] == text) setListIndex(static_cast<int>(i));
        return;
    }
    if (text == text_) return;
    text_ = std::move(text);
    changed();
    // A write nested in the user's Change replaces the typed text, so the flag must fall before
    // the inner Change runs.
    changingByUser_ = false;
    if (spec_->kind == Kind::TextBox && onChange_) onChange_();
}

void Control::edited(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
    changingByUser_ = true;
    // Cleared however Change leaves, so that a later spinner click is never
    // taken for the user's typing.
    const struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{changingByUser_};
    if (onChange_) onChange_();
}

void Control::setEnabled(bool on) {
    if (spec_->kind == Kind::Timer && on && !enabled_) ++armCount_;
    if (on != enabled_) changed();
    enabled_ = on;
}

void Control::setForeColor(Color c) {
    if (hasForeColor_ && c == foreColor_) return;
    foreColor_ = c;
    hasForeColor_ = true;
    changed();
}

void Control::setUnderline(bool on) {
    if (on == underline_) return;
    underline_ = on;
    changed();
}

void Control::setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    changed();
}

void Control::setValue(int v) {
    if (v < spec_->lowestValue() || v > spec_->highestValue()) throw std::out_of_range("spinner value out of range");
    if (v == value_) return;
    value_ = v;
    changed();
    if (onChange_) onChange_();
}

int Control::thumbRange() const {
    return std::abs(spec_->valueAtTop - spec_->valueAtBottom);
}

// The one place that knows which way a spinner runs.
int Control::thumbAt(const ControlSpec& spinner, int value) {
    const int top = spinner.valueAtTop;
    return top >= spinner.valueAtBottom ? top - value : value - top;
}

void Control::spin(SpinAction action, int position) {
    // With valueAtTop 59, valueAtBottom 0 and value 10 the thumb stands at 49; the upper arrow
    // makes it 48, which is value 11. At an end the clamp gives the old value back, and setValue
    // runs no Change.
    if (action == SpinAction::UpperArrow) position = thumbPosition() - 1;
    if (action == SpinAction::LowerArrow) position = thumbPosition() + 1;
    position = std::clamp(position, 0, thumbRange());
    const int top = spec_->valueAtTop;
    setValue(top >= spec_->valueAtBottom ? top - position : top + position);
}

void Control::setListIndex(int i) {
    if (i < -1 || i >= static_cast<int>(spec_->items.size())) return;
    if (i != listIndex_) changed();
    listIndex_ = i;
    text_ = i < 0 ? std::string() : std::string(spec_->items[static_cast<std::size_t>(i)]);
}

void Control::setInterval(int ms) {
    // Setting the interval of a running timer starts it afresh.
    if (enabled_) ++armCount_;
    interval_ = ms;
    changed();
}

void Control::changed() {
    // Null until Form's constructor sets it; a control without a form notes nothing.
    if (log_) log_->note(row_);
}

void Control::announce() {
    ++announceCount_;
    if (log_) log_->note(row_);
}

void Control::press() {
    if (onClick_) onClick_();
}

void Control::tick() {
    if (onTimer_) onTimer_();
}

void Control::mouseMove() {
    if (onMouseMove_) onMouseMove_();
}

void Control::keyPress(std::int16_t& code) {
    if (onKeyPress_) onKeyPress_(code);
}

}  // namespace tarvix
