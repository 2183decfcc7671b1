/*
 * Turns a window's layout table into Qt widgets and wires them to the core. build() sets up the
 * window, has createControl() make the widget for each row, then fixes stacking and tab order and
 * lets sync() fill in the state. controls_ has one entry per layout row, null where a row has no
 * widget, and the same row number identifies the control in the layout, the form and the events
 * sent to App. User signals go out through forward(); state comes back through sync().
 */
#include "form_widget.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app.hpp"
#include "convert.hpp"
#include "desktop_window.hpp"
#include "widgets.hpp"

// Building a window's controls from its layout table.
namespace tarvix::qt {

void FormWidget::build(const Form& form) {
    const WindowSpec& ws = spec();
    setWindowFlags(qt::windowFlags(ws));
    setWindowTitle(qs(form.caption()));
    setFont(qtFont(ws.font));
    setMouseTracking(true);
    if (const QString icon = resourceOf(ws.icon); !icon.isEmpty()) setWindowIcon(QIcon(icon));
    // Only noted here: paintEvent() fetches the picture, so building does not wait for one that is
    // still being decoded.
    pictureDue_ = ws.picture;
    setFixedSize(pixels(ws.clientWidth), pixels(ws.clientHeight));

    const auto rows = ws.controls;
    controls_.assign(rows.size(), nullptr);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        QWidget* w = createControl(row, rows[row], form);
        if (!w) continue;
        controls_[row] = w;
        // A line got its end points and colour in its constructor; it takes no focus, sends no
        // events and follows no enabled state.
        if (rows[row].kind == Kind::Line) continue;
        // A control with an index has it appended, so name "opt" with index 2 becomes "opt2"; a
        // negative index adds nothing.
        w->setObjectName(qs(rows[row].name) + (rows[row].index >= 0 ? QString::number(rows[row].index) : QString()));
        if (rows[row].font) w->setFont(qtFont(*rows[row].font));
        if (!rows[row].tooltip.empty()) {
            w->setToolTip(Qt::convertFromPlainText(qs(rows[row].tooltip), Qt::WhiteSpaceNoWrap));
            // Qt would hand on the tooltip's markup; a description is plain text.
            w->setAccessibleDescription(qs(rows[row].tooltip));
        }
        if (rows[row].helpCursor) w->setCursor(Qt::WhatsThisCursor);
        w->setFocusPolicy(rows[row].takesFocus() ? Qt::StrongFocus : Qt::NoFocus);
        w->setGeometry(pixelRect(ws.clientRect(row)));
        w->setEnabled(form.control(row).enabled());
        // A move over a control is the control's; only the window's own
        // surface reaches the window.
        w->setMouseTracking(true);
        w->setAttribute(Qt::WA_NoMousePropagation);
        // The filter finds the row by looking the widget up in controls_, which is why the entry
        // is stored before this.
        w->installEventFilter(this);
    }

    // Lowered from the top of the stack down: each goes below all before it.
    for (std::size_t row : ws.stackingOrder())
        if (controls_[row]) controls_[row]->lower();

    orderTabs();
    describeForAssistiveTechnology(*this);
    // Labels get their text and combo boxes their selection here, as createControl() leaves both
    // unset.
    sync(form);
}

// Does the work of a first showing ahead of time: styling, the native window, and one complete
// painting into an image that is thrown away. render() runs paintEvent(), so a picture still due
// is fetched now and the shell is told of the first painting from here.
void FormWidget::prepare() {
    ensurePolished();
    winId();
    QImage offscreen(size(), QImage::Format_ARGB32_Premultiplied);
    render(&offscreen);
}

// Reuses the built widgets for a form loaded anew. The generation must be set first, since
// liveForm() compares it and would otherwise turn away the clock's and the user's events. All rows
// are synced because the widgets still show the earlier form's state.
void FormWidget::adopt(unsigned generation, const Form& form) {
    generation_ = generation;
    syncAll_ = true;
    clock_.restart();
    sync(form);
}

// Makes the bare widget for one row and connects its signals; build() adds what the kinds have in
// common. The handlers capture the row and not the Control, so each event is resolved by the core
// when it happens.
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
            // With auto-default on, a focused button would take Return as a click itself, before
            // keyPressEvent() could hand it to the core.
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
            // A length of 0 in the layout means no limit of its own and gives 32767, Qt's default;
            // a length of 5 stays 5.
            w->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
            w->setText(qs(state.text()));
            w->keyFilter = [this, row](std::int16_t code) {
                // Starts as the typed code, so the key passes unchanged if forward() drops the
                // event because the form is gone.
                std::int16_t result = code;
                forward([&](App& a) { result = a.keyPress(id_, row, code); });
                return result;
            };
            // textEdited, unlike textChanged, is silent when sync() sets the text, so the core's
            // own changes do not come back to it as typing.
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
            // Adding the first item makes Qt select it; nothing is to be selected until sync()
            // sets the core's index.
            w->setCurrentIndex(-1);
            connect(w, &QComboBox::activated, this, [this, row](int index) {
                forward([&](App& a) { a.listSelected(id_, row, index); });
            });
            return w;
        }
        case Kind::OptionButton: {
            auto* w = new QRadioButton(qs(state.text()), this);
            // Qt would otherwise make all radio buttons with this parent exclude each other,
            // across the layout's groups.
            w->setAutoExclusive(false);
            // Buttons of one group select each other away and take the arrow
            // keys among themselves.
            const int group = ws.optionGroup(row);
            if (group >= 0) {
                // Groups are made when their first button turns up, in whatever order. If group 2
                // comes first, the list grows to three entries, of which 0 and 1 stay null until a
                // button needs them.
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
            if (c.picture != Picture::None) w->setPixmap(pixmapOf(c.picture));
            return w;
        }
        case Kind::Line:
            return new LineWidget(this, ws.clientLine(row), qtColor(c.foreColor.value_or(0), palette()));
        // A timer has nothing to show; clock_ runs it, and its entry in controls_ stays null.
        case Kind::Timer:
            return nullptr;
    }
    return nullptr;
}

// Qt links tab stops in pairs, so rows A, B, C need A to B and then B to C. A row without a widget
// is skipped and the chain goes on from the last one that has one.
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

}  // namespace tarvix::qt
