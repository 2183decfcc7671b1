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
namespace {

template <class Widget>
void setTextIfChanged(Widget* w, const QString& text) {
    if (w->text() != text) w->setText(text);
}

}  // namespace

FormWidget::FormWidget(Shell& shell, WindowId id, unsigned generation)
    : QWidget(nullptr), shell_(shell), id_(id), generation_(generation), clock_(this, [this](std::size_t row) {
          if (liveForm()) shell_.forward([&](App& a) { a.timer(id_, row); });
      }) {
    setObjectName(qs(spec().name));
}

FormWidget::~FormWidget() = default;

const WindowSpec& FormWidget::spec() const {
    return windowSpec(id_);
}

const Form* FormWidget::liveForm() const {
    const App& app = shell_.app();
    if (retired_ || !app.loaded(id_) || app.generation(id_) != generation_) return nullptr;
    return app.form(id_);
}

template <class Event>
void FormWidget::forward(Event&& event) {
    if (!liveForm()) return;
    syncAll_ = true;
    shell_.forward(std::forward<Event>(event));
}

std::optional<std::size_t> FormWidget::rowOf(const QObject* widget) const {
    if (!widget) return std::nullopt;
    const auto it = std::find(controls_.begin(), controls_.end(), widget);
    if (it == controls_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - controls_.begin());
}

// --- creation ---

void FormWidget::build(const Form& form) {
    const WindowSpec& ws = spec();
    setWindowFlags(qt::windowFlags(ws));
    setWindowTitle(qs(form.caption()));
    setFont(qtFont(ws.font));
    setMouseTracking(true);
    if (const QString icon = resourceOf(ws.icon); !icon.isEmpty()) setWindowIcon(QIcon(icon));
    if (ws.picture != Picture::None) picture_ = QPixmap(resourceOf(ws.picture));
    setFixedSize(pixels(ws.clientWidth), pixels(ws.clientHeight));

    const auto rows = ws.controls;
    controls_.assign(rows.size(), nullptr);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        QWidget* w = createControl(row, rows[row], form);
        if (!w) continue;
        controls_[row] = w;
        if (rows[row].kind == Kind::Line) continue;
        w->setObjectName(qs(rows[row].name) + (rows[row].index >= 0 ? QString::number(rows[row].index) : QString()));
        if (rows[row].font) w->setFont(qtFont(*rows[row].font));
        if (!rows[row].tooltip.empty())
            w->setToolTip(Qt::convertFromPlainText(qs(rows[row].tooltip), Qt::WhiteSpaceNoWrap));
        if (rows[row].helpCursor) w->setCursor(Qt::WhatsThisCursor);
        w->setFocusPolicy(rows[row].takesFocus() ? Qt::StrongFocus : Qt::NoFocus);
        w->setGeometry(pixelRect(ws.clientRect(row)));
        w->setEnabled(form.control(row).enabled());
        // A move over a control is the control's; only the window's own
        // surface reaches the window.
        w->setMouseTracking(true);
        w->setAttribute(Qt::WA_NoMousePropagation);
        w->installEventFilter(this);
    }

    // Lowered from the top of the stack down: each goes below all before it.
    for (std::size_t row : ws.stackingOrder())
        if (controls_[row]) controls_[row]->lower();

    orderTabs();
    describeForAssistiveTechnology(*this);
    sync(form);
}

void FormWidget::prepare() {
    ensurePolished();
    winId();
    QImage offscreen(size(), QImage::Format_ARGB32_Premultiplied);
    render(&offscreen);
}

void FormWidget::adopt(unsigned generation, const Form& form) {
    generation_ = generation;
    syncAll_ = true;
    sync(form);
}

QWidget* FormWidget::createControl(std::size_t row, const ControlSpec& c, const Form& form) {
    const Control& state = form.control(row);
    const WindowSpec& ws = spec();
    switch (c.kind) {
        case Kind::Label: {
            auto* w = new LabelWidget(this);
            connect(w, &LabelWidget::clicked, this, [this, row] { forward([&](App& a) { a.click(id_, row); }); });
            return w;
        }
        case Kind::Button: {
            auto* w = new QPushButton(qs(state.text()), this);
            w->setAutoDefault(false);
            w->setDefault(ws.defaultButton() == row);
            connect(w, &QPushButton::clicked, this, [this, row] { forward([&](App& a) { a.click(id_, row); }); });
            return w;
        }
        case Kind::Frame: {
            auto* w = new FrameWidget(this);
            w->setTitle(qs(state.text()));
            return w;
        }
        case Kind::TextBox: {
            auto* w = new TextBox(this);
            w->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
            w->setText(qs(state.text()));
            w->keyFilter = [this, row](std::int16_t code) {
                std::int16_t result = code;
                forward([&](App& a) { result = a.keyPress(id_, row, code); });
                return result;
            };
            connect(w, &QLineEdit::textEdited, this, [this, row](const QString& text) {
                forward([&](App& a) { a.edited(id_, row, text.toStdString()); });
            });
            return w;
        }
        case Kind::Spinner: {
            auto* w = new Spinner(this);
            w->setRange(0, state.thumbRange());
            w->setValue(state.thumbPosition());
            w->onSpin = [this, row](SpinAction action, int thumb) {
                forward([&](App& a) { a.spin(id_, row, action, thumb); });
            };
            return w;
        }
        case Kind::ComboBox: {
            auto* w = new QComboBox(this);
            w->setEditable(false);
            for (std::string_view item : c.items) w->addItem(qs(item));
            w->setCurrentIndex(-1);
            connect(w, &QComboBox::activated, this, [this, row](int index) {
                forward([&](App& a) { a.listSelected(id_, row, index); });
            });
            return w;
        }
        case Kind::OptionButton: {
            auto* w = new QRadioButton(qs(state.text()), this);
            w->setAutoExclusive(false);
            // Buttons of one group select each other away and take the arrow
            // keys among themselves.
            const int group = ws.optionGroup(row);
            if (group >= 0) {
                if (groups_.size() <= static_cast<std::size_t>(group))
                    groups_.resize(static_cast<std::size_t>(group) + 1, nullptr);
                auto& g = groups_[static_cast<std::size_t>(group)];
                if (!g) g = new QButtonGroup(this);
                g->addButton(w);
            }
            w->setChecked(state.selected());
            connect(w, &QRadioButton::clicked, this, [this, row] { forward([&](App& a) { a.click(id_, row); }); });
            return w;
        }
        case Kind::PictureBox: {
            auto* w = new QLabel(this);
            w->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (c.picture != Picture::None) w->setPixmap(QPixmap(resourceOf(c.picture)));
            return w;
        }
        case Kind::Line:
            return new LineWidget(this, ws.clientLine(row), qtColor(c.foreColor.value_or(0), palette()));
        case Kind::Timer:
            return nullptr;
    }
    return nullptr;
}

void FormWidget::orderTabs() {
    QWidget* previous = nullptr;
    for (std::size_t row : spec().tabOrder()) {
        QWidget* w = controls_[row];
        if (!w) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QWidget* FormWidget::firstTabStop() const {
    const Form* form = liveForm();
    const auto row = form ? form->firstTabStop() : std::nullopt;
    return row ? controls_[*row] : nullptr;
}

// --- showing ---

void FormWidget::present() {
    placeOnScreen(*this, spec());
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
    retired_ = true;
    clock_.stop();
    hide();
}

void FormWidget::nativeWindowLost() {
    forward([&](App& a) { a.closeRequested(id_); });
}

// --- bringing the widgets in line with the core ---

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
    announcer_.follow(*this, form);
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
            if (b->isChecked() != c.selected()) b->setChecked(c.selected());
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
            if (box->currentIndex() != c.listIndex()) box->setCurrentIndex(c.listIndex());
            break;
        }
        case Kind::PictureBox:
        case Kind::Line:
        case Kind::Timer:
            break;
    }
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
    if (picture_.isNull()) return;
    // At its own size from the top-left corner, cut off by the client area.
    QPainter p(this);
    p.drawPixmap(QPoint(0, 0), picture_);
}

}  // namespace tarvix::qt
