/*
 * Builds a window's controls from its layout table and tracks which one has the focus. A control's
 * row is its index in controls_, in the change log and in focus_ alike. The start window's timer
 * hands over to the main window.
 */
#include "form.hpp"

#include <stdexcept>
#include <utility>

#include "app.hpp"

namespace tarvix {

Form::Form(App& app, const WindowSpec& spec) : app_(app), spec_(&spec), caption_(spec.caption) {
    controls_.reserve(spec.controls.size());
    for (const auto& c : spec.controls) {
        controls_.push_back(std::make_unique<Control>(c));
        controls_.back()->log_ = &changes_;
        controls_.back()->row_ = controls_.size() - 1;
    }
}

Control& Form::control(std::string_view name, int index) {
    return *controls_[spec_->rowOf(name, index)];
}

const Control& Form::control(std::string_view name, int index) const {
    return *controls_[spec_->rowOf(name, index)];
}

std::optional<std::size_t> Form::firstTabStop() const {
    for (std::size_t row : spec_->tabOrder())
        if (const Control& c = *controls_[row]; c.isTabStop() && c.enabled()) return row;
    return std::nullopt;
}

void Form::focusMoved(std::optional<std::size_t> row) {
    // A row outside the table counts as no focus.
    if (row && *row >= controls_.size()) row.reset();
    if (row == focus_) return;
    // focus_ moves first, so a focusLeft handler already sees the new place.
    const std::optional<std::size_t> left = std::exchange(focus_, row);
    if (left) focusLeft(*controls_[*left]);
}

StartForm::StartForm(App& app) : Form(app, startWindow()) {
    onTimer(Timer1, [this] { Timer1_Timer(); });
}

void StartForm::Timer1_Timer() {
    // Disabled before the hand-over, so a shell that follows the timer meanwhile is told to stop
    // it.
    Timer1.setEnabled(false);
    app_.unload(WindowId::Start);
    app_.showMain();
}

}  // namespace tarvix
