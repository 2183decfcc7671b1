/*
 * Carries a window's Qt events to the core and shows, closes and paints the window as the core
 * decides. Events pass through forward(), which drops them unless liveForm() finds the form this
 * widget was made for or has adopted. The core owns the form and decides on closing; the widget
 * holds only the window's id and generation and looks the form up each time.
 */
#include "form_widget.hpp"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

#include "desktop_window.hpp"
#include "shell.hpp"
#include "widgets.hpp"

namespace tarvix::qt {

FormWidget::FormWidget(Shell& shell, WindowId id, unsigned generation)
    : QWidget(nullptr),
      shell_(shell),
      id_(id),
      generation_(generation),
      clock_(
          this,
          [this](std::size_t row) -> const Form* {
              // The form is looked up before and after the timer event, because the event itself
              // may unload the window or load it again. The clock then gets null and not a form
              // that is gone.
              if (!liveForm()) return nullptr;
              shell_.apply([&](App& a) { a.timer(id_, row); });
              return liveForm();
          },
          [this] { shell_.settle(); }) {
    setObjectName(qs(spec().name));
}

FormWidget::~FormWidget() = default;

const WindowSpec& FormWidget::spec() const {
    return windowSpec(id_);
}

// Null once the widget is retired or its form unloaded or replaced. If the window was loaded as
// generation 3 and then again as 4, a widget still holding 3 gets null although a form with its id
// exists.
const Form* FormWidget::liveForm() const {
    const App& app = shell_.app();
    if (retired_ || !app.loaded(id_) || app.generation(id_) != generation_) return nullptr;
    return app.form(id_);
}

void FormWidget::forward(const std::function<void(App&)>& event) {
    if (!liveForm()) return;
    // Set before the event goes out, so that a sync made while it is being handled already covers
    // every row.
    syncAll_ = true;
    shell_.forward(event);
}

std::optional<std::size_t> FormWidget::rowOf(const QObject* widget) const {
    if (!widget) return std::nullopt;
    const auto it = std::find(controls_.begin(), controls_.end(), widget);
    if (it == controls_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - controls_.begin());
}

// --- showing ---

void FormWidget::present() {
    placeOnScreen(*this, spec());
    // The focus is set before show(), so the window appears with it in place.
    if (QWidget* first = firstTabStop()) first->setFocus(Qt::ActiveWindowFocusReason);
    show();
    if (spec().border != Border::None) activateWindow();
}

void FormWidget::bringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void FormWidget::retire() {
    // Comes before hide(), which can take the focus from a control: the resulting event then finds
    // no live form and does not reach the core.
    retired_ = true;
    clock_.stop();
    hide();
}

void FormWidget::nativeWindowLost() {
    forward([&](App& a) { a.closeRequested(id_); });
}

// --- events ---

void FormWidget::closeEvent(QCloseEvent* event) {
    if (!retired_) forward([&](App& a) { a.closeRequested(id_); });
    // Closed only when the core has unloaded the window.
    if (retired_)
        event->accept();
    else
        event->ignore();
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const auto focused = rowOf(focusWidget());
            forward([&](App& a) { a.defaultKey(id_, focused); });
            return;
        }
        case Qt::Key_Escape:
            forward([&](App& a) { a.cancelKey(id_); });
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void FormWidget::mouseMoveEvent(QMouseEvent* event) {
    forward([&](App& a) { a.mouseMove(id_, std::nullopt); });
    event->accept();
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
    // The edit menu's popup leaves the focus where it is.
    const bool focusIn = event->type() == QEvent::FocusIn;
    // Moving from row 2 to row 5 reports first no row, for the loss, and then row 5. Popups are
    // left out, so opening a menu does not count as leaving the control.
    if ((focusIn || event->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        const auto row = focusIn ? rowOf(watched) : std::nullopt;
        forward([&](App& a) { a.focusChanged(id_, row); });
    }
    if (event->type() == QEvent::MouseMove) {
        if (const auto row = rowOf(watched)) forward([&](App& a) { a.mouseMove(id_, row); });
    }
    return QWidget::eventFilter(watched, event);
}

void FormWidget::paintEvent(QPaintEvent*) {
    if (!std::exchange(painted_, true)) shell_.firstPainted(id_);
    // The due picture is cleared as it is read, so it is fetched once and later paintings use
    // picture_.
    if (pictureDue_ != Picture::None) picture_ = pixmapOf(std::exchange(pictureDue_, Picture::None));
    if (picture_.isNull()) return;
    // At its own size from the top-left corner, cut off by the client area.
    QPainter p(this);
    p.drawPixmap(QPoint(0, 0), picture_);
}

}  // namespace tarvix::qt
