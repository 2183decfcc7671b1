/*
 * Copies the core's state into the widgets, one way only. sync() picks the rows to update, enables
 * controls, hands each row to syncControl(), and then lets the clock and the announcer follow the
 * same form. Widgets are mostly written to only where they differ from the core, so that an update
 * does not disturb what the user is doing.
 */
#include "form_widget.hpp"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "app.hpp"
#include "convert.hpp"
#include "widgets.hpp"

// Bringing a window's widgets in line with the core's state.
namespace tarvix::qt {
namespace {

// Setting the same text again would still move a text box's cursor to the end and drop its
// selection while the user types.
template <class Widget>
void setTextIfChanged(Widget* w, const QString& text) {
    if (w->text() != text) w->setText(text);
}

}  // namespace

// After a user's event a widget may have changed by itself while the core's state did not: if the
// core turns down typed text, no row counts as changed, yet the box must be set back. syncAll_
// covers this case and is cleared by being read.
void FormWidget::sync(const Form& form) {
    if (retired_) return;
    if (form.caption() != caption_) {
        caption_ = form.caption();
        setWindowTitle(qs(caption_));
    }
    // After a tick only the controls whose state changed; after the user's
    // event every one.
    const auto rows = changes_.changed(form, std::exchange(syncAll_, false));
    // Enabling comes first, so that the focus of a control disabled now moves
    // on to one that is usable afterwards.
    for (std::size_t row : rows)
        if (QWidget* w = controls_[row]; w && form.control(row).enabled() && !w->isEnabled()) w->setEnabled(true);
    for (std::size_t row : rows) syncControl(row, form.control(row));
    clock_.follow(form);
    announcer_.follow(*this, form, rows);
}

void FormWidget::syncControl(std::size_t row, const Control& c) {
    QWidget* w = controls_[row];
    if (!w) return;
    if (c.kind() != Kind::Line && w->isEnabled() != c.enabled()) w->setEnabled(c.enabled());
    const QString text = qs(c.text());
    switch (c.kind()) {
        case Kind::Label:
            static_cast<LabelWidget*>(w)->showState(
                text,
                c.hasForeColor() ? std::optional<QColor>(qtColor(c.foreColor(), palette())) : std::nullopt,
                c.underline());
            break;
        case Kind::Button:
            setTextIfChanged(static_cast<QPushButton*>(w), text);
            break;
        case Kind::Frame:
            static_cast<FrameWidget*>(w)->setTitle(text);
            break;
        case Kind::TextBox:
            setTextIfChanged(static_cast<TextBox*>(w), text);
            break;
        case Kind::OptionButton: {
            auto* b = static_cast<QRadioButton*>(w);
            setTextIfChanged(b, text);
            // Qt ignores unchecking the checked button of an exclusive group; that button goes off
            // when the newly selected one is checked.
            if (b->isChecked() != c.selected()) b->setChecked(c.selected());
            // An option button that is not the tab stop can still be clicked but is passed over by
            // Tab. In a group of three with one tab stop, one gets StrongFocus and two ClickFocus.
            const Qt::FocusPolicy policy =
                c.spec().takesFocus() ? (c.isTabStop() ? Qt::StrongFocus : Qt::ClickFocus) : Qt::NoFocus;
            if (b->focusPolicy() != policy) b->setFocusPolicy(policy);
            break;
        }
        case Kind::Spinner:
            static_cast<Spinner*>(w)->showPosition(c.thumbPosition());
            break;
        case Kind::ComboBox: {
            auto* box = static_cast<QComboBox*>(w);
            // Setting the index from code does not emit activated, so the core does not hear of it
            // as a choice by the user.
            if (box->currentIndex() != c.listIndex()) box->setCurrentIndex(c.listIndex());
            break;
        }
        case Kind::PictureBox:
        case Kind::Line:
        case Kind::Timer:
            break;
    }
}

}  // namespace tarvix::qt
