#include "accessible.hpp"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <utility>

#include "accessible_names.hpp"
#include "form_widget.hpp"
#include "text_reading.hpp"
#include "widgets.hpp"

namespace tarvix::qt {
namespace {

QAccessible::Role qtRole(Role role) {
    switch (role) {
        case Role::Label:
            return QAccessible::StaticText;
        case Role::PushButton:
            return QAccessible::Button;
        case Role::Grouping:
            return QAccessible::Grouping;
        case Role::Text:
            return QAccessible::EditableText;
        case Role::SpinButton:
            return QAccessible::SpinBox;
        case Role::ComboBox:
            return QAccessible::ComboBox;
        case Role::RadioButton:
            return QAccessible::RadioButton;
        case Role::Graphic:
            return QAccessible::Graphic;
        case Role::Separator:
            return QAccessible::Separator;
        case Role::None:
            break;
    }
    return QAccessible::NoRole;
}

// Without an announcement to send (Qt < 6.8), the news is the description
// of the widget with the focus, which a screen reader reads with it as the
// focus moves there (Starten and Stoppen move it). No change of it is sent:
// Qt 6.4 would send the object for the text, which Orca 43 cannot speak. It
// is the widget's until the focus moves on.
class FocusNews {
public:
    static FocusNews& instance() {
        static FocusNews news;
        return news;
    }
    void tell(const QString& text) {
        // A control disabled by the news (Stoppen, at the firing) leaves
        // the focus on the next one, or nowhere; the latter keeps it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : lastFocus_.data();
        widget_ = focus;
        text_ = text;
    }
    std::optional<QString> about(const QWidget* w) const {
        if (w && w == widget_) return text_;
        return std::nullopt;
    }

private:
    FocusNews() {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget*, QWidget* now) {
            if (now && now != widget_) widget_ = nullptr;
            if (now) lastFocus_ = now;
        });
    }
    QPointer<QWidget> widget_;
    QPointer<QWidget> lastFocus_;
    QString text_;
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Where the focus came to, and what that widget's description told the
// screen reader since: Orca reads it as it follows the focus, now or a
// little later. A news that the description carries is then heard there,
// unless the description was read before the news came.
class FocusArrival {
public:
    static FocusArrival& instance() {
        static FocusArrival arrival;
        return arrival;
    }
    void told(const QWidget* w, const QString& description) {
        if (quiet_ || w != widget_) return;
        told_ = description;
    }
    // Whether the news will be heard with the focus; asked once per arrival.
    bool carries(const QString& news) {
        QWidget* w = std::exchange(widget_, nullptr);
        if (!w || w != QApplication::focusWidget()) return false;
        return (!told_ || *told_ == news) && description(w) == news;
    }
    // A widget's description as the program sees it, not as told.
    QString description(QWidget* w) {
        QAccessibleInterface* iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        quiet_ = true;
        QString d = iface ? iface->text(QAccessible::Description) : QString();
        quiet_ = false;
        return d;
    }

private:
    FocusArrival() {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget*, QWidget* now) {
            widget_ = now;
            told_.reset();
        });
    }
    QPointer<QWidget> widget_;
    std::optional<QString> told_;
    bool quiet_ = false;
};
#endif

void toldDescription(const QWidget* w, const QString& description) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    FocusArrival::instance().told(w, description);
#else
    (void)w;
    (void)description;
#endif
}

// A widget of one of the program's windows. Its row is looked up when asked:
// Qt may describe a widget while it is being made, before its window knows it.
class RowAccessible : public QAccessibleWidget {
public:
    RowAccessible(QWidget* w, FormWidget* window) : QAccessibleWidget(w), window_(window) {}

    QAccessible::Role role() const override {
        const auto r = row();
        return r ? qtRole(accessibleRole(window_->spec().controls[*r].kind)) : QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            if (const auto news = FocusNews::instance().about(widget())) return *news;
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const Form* form = window_->liveForm();
        const auto r = row();
        return form && r ? qs(accessibleName(*form, *r)) : widget()->accessibleName();
    }

protected:
    std::optional<std::size_t> row() const {
        for (std::size_t r = 0; r < window_->spec().controls.size(); ++r)
            if (window_->control(r) == widget()) return r;
        return std::nullopt;
    }
    const Form* liveForm() const { return window_->liveForm(); }
    FormWidget* window_;
};

// The status line and the other labels: what they show, as text of a label.
// The status line is the window's status bar, which a screen reader reads on
// request.
class LabelAccessible : public RowAccessible {
public:
    using RowAccessible::RowAccessible;
    QAccessible::Role role() const override {
        const auto r = row();
        return r && announcesChanges(window_->spec(), *r) ? QAccessible::StatusBar : RowAccessible::role();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !liveForm()) return static_cast<LabelWidget*>(widget())->text();
        return RowAccessible::text(t);
    }
};

// An option button: a radio button, checked when selected. Qt would call it a
// check box, as its exclusivity lies in its group and not in the button.
class OptionAccessible : public RowAccessible {
public:
    using RowAccessible::RowAccessible;
    QAccessible::State state() const override {
        QAccessible::State s = RowAccessible::state();
        s.checkable = true;
        s.checked = static_cast<QRadioButton*>(widget())->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::pressAction()} + RowAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction() && widget()->isEnabled())
            static_cast<QRadioButton*>(widget())->click();
        else
            RowAccessible::doAction(action);
    }
};

// A spinner: a spin button whose value is its field's number; a value set by
// assistive technology goes to the core as the thumb let go there.
class SpinnerAccessible : public RowAccessible, public QAccessibleValueInterface {
public:
    using RowAccessible::RowAccessible;
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return RowAccessible::interface_cast(t);
    }
    QVariant currentValue() const override {
        return value([](const AccessibleValue& v) { return v.current; });
    }
    QVariant minimumValue() const override {
        return value([](const AccessibleValue& v) { return v.minimum; });
    }
    QVariant maximumValue() const override {
        return value([](const AccessibleValue& v) { return v.maximum; });
    }
    QVariant minimumStepSize() const override { return 1; }
    void setCurrentValue(const QVariant& number) override {
        const Form* form = liveForm();
        const auto r = row();
        auto* spinner = static_cast<Spinner*>(widget());
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!form || !r || !ok || !spinner->isEnabled() || !spinner->onSpin) return;
        if (const auto thumb = thumbForNumber(form->spec().controls[*r], n)) spinner->onSpin(SpinAction::Thumb, *thumb);
    }

private:
    template <class Part>
    QVariant value(Part part) const {
        const Form* form = liveForm();
        const auto r = row();
        const auto v = form && r ? accessibleValue(*form, *r) : std::nullopt;
        return v ? QVariant(part(*v)) : QVariant();
    }
};

// The drop-down list, named by what it chooses; Qt names it by its entry,
// which is its value. Its open list is Qt's own. Its entry is also its text,
// where a screen reader without a selection to ask (Qt 6.4 offers none)
// reads a closed list's value.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// A closed list's entry as the selected item of its open list, which a
// screen reader speaks when the entry changes. Chosen only by the user.
class EntrySelection : public QAccessibleSelectionInterface {
public:
    explicit EntrySelection(QComboBox* box) : box_(box) {}
    void* selectionCast(QAccessible::InterfaceType t) {
        return t == QAccessible::SelectionInterface ? static_cast<QAccessibleSelectionInterface*>(this) : nullptr;
    }
    int selectedItemCount() const override { return entry() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedItems() const override {
        QAccessibleInterface* item = entry();
        return item ? QList<QAccessibleInterface*>{item} : QList<QAccessibleInterface*>{};
    }
    bool select(QAccessibleInterface*) override { return false; }
    bool unselect(QAccessibleInterface*) override { return false; }
    bool selectAll() override { return false; }
    bool clear() override { return false; }

private:
    QAccessibleInterface* entry() const {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box_->view());
        QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
        const int row = box_->currentIndex();
        return table && row >= 0 ? table->cellAt(row, box_->modelColumn()) : nullptr;
    }
    QComboBox* box_;
};
#else
// Qt 6.4 has no selection to offer.
struct EntrySelection {
    explicit EntrySelection(QComboBox*) {}
    void* selectionCast(QAccessible::InterfaceType) { return nullptr; }
};
#endif

class ListAccessible : public RowAccessible, public ReadableText, public EntrySelection {
public:
    ListAccessible(QWidget* w, FormWidget* window)
        : RowAccessible(w, window), EntrySelection(static_cast<QComboBox*>(w)) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (void* selection = selectionCast(t)) return selection;
        return RowAccessible::interface_cast(t);
    }
    QString shownText() const override { return box()->currentText(); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        return RowAccessible::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = RowAccessible::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::showMenuAction()} + RowAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction() && box()->isEnabled())
            box()->showPopup();
        else
            RowAccessible::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A time field: Qt's line edit, but its text read by the program, so that
// no question of a screen reader (the word at the end, after Ctrl+Left) can
// hang it. An edit by assistive technology reaches the core as a paste does.
class TextBoxAccessible : public RowAccessible, public ReadableText, public QAccessibleEditableTextInterface {
public:
    using RowAccessible::RowAccessible;
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return RowAccessible::interface_cast(t);
    }
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        QLineEdit* e = edit();
        const int n = static_cast<int>(e->text().size());
        if (e->isReadOnly() || !e->isEnabled() || start < 0 || start > end || end > n) return;
        const QString changed = e->text().left(start) + text + e->text().mid(end);
        e->setText(changed);
        emit e->textEdited(changed);
    }
    QAccessible::State state() const override {
        QAccessible::State s = RowAccessible::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return edit()->text();
        return RowAccessible::text(t);
    }
    QString shownText() const override { return edit()->text(); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !edit()->hasSelectedText()) return;
        *start = edit()->selectionStart();
        *end = edit()->selectionEnd();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) edit()->setSelection(start, end - start);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) edit()->deselect();
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// A push button as Qt's, whose description may be another control's text:
// Stoppen reads the status line, so where-am-I tells the time left.
class ButtonAccessible : public RowAccessible {
public:
    using RowAccessible::RowAccessible;
    QAccessible::State state() const override {
        QAccessible::State s = RowAccessible::state();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            const Form* form = liveForm();
            const auto r = row();
            const std::string d = form && r ? accessibleDescription(*form, *r) : std::string();
            const QString description = d.empty() ? RowAccessible::text(t) : qs(d);
            toldDescription(widget(), description);
            return description;
        }
        if (t == QAccessible::Accelerator) {
            const QKeySequence key = QKeySequence::mnemonic(button()->text());
            return key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
        }
        return RowAccessible::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::pressAction()} + RowAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction() && widget()->isEnabled())
            button()->click();
        else
            RowAccessible::doAction(action);
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

// A window: the main window a frame, the others dialogs, named by their title.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(FormWidget* w)
        : QAccessibleWidget(w, w->id() == WindowId::About ? QAccessible::Dialog : QAccessible::Window) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// Only the kinds that Qt would describe wrongly; the rest is Qt's own.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (auto* form = qobject_cast<FormWidget*>(w)) return new WindowAccessible(form);
    auto* window = w ? qobject_cast<FormWidget*>(w->parentWidget()) : nullptr;
    if (!window) return nullptr;
    if (qobject_cast<TextBox*>(w)) return new TextBoxAccessible(w, window);
    if (qobject_cast<QPushButton*>(w)) return new ButtonAccessible(w, window);
    if (qobject_cast<LabelWidget*>(w)) return new LabelAccessible(w, window);
    if (qobject_cast<FrameWidget*>(w) || qobject_cast<LineWidget*>(w)) return new RowAccessible(w, window);
    if (qobject_cast<QRadioButton*>(w)) return new OptionAccessible(w, window);
    if (qobject_cast<Spinner*>(w)) return new SpinnerAccessible(w, window);
    if (qobject_cast<QComboBox*>(w)) return new ListAccessible(w, window);
    return nullptr;
}

// News spoken without the focus moving: Qt's announcement where it has one.
// Where the focus has come to a widget that carries the news as its
// description (Stoppen, at the start), the screen reader reads it there; an
// announcement would say it twice.
void announce(QWidget* w, const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (FocusArrival::instance().carries(text)) return;
    QAccessibleAnnouncementEvent announcement(w, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    (void)w;
    FocusNews::instance().tell(text);
#endif
}

}  // namespace

void describeForAssistiveTechnology(FormWidget& window) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        FocusArrival::instance();  // follows the focus from the first window on
#endif
        return true;
    }();
    (void)installed;
    const WindowSpec& ws = window.spec();
    for (std::size_t row = 0; row < ws.controls.size(); ++row)
        if (QWidget* w = window.control(row); w && ws.controls[row].kind != Kind::Line)
            if (const auto name = fixedAccessibleName(ws, row); !name.empty()) w->setAccessibleName(qs(name));
}

void Announcer::follow(FormWidget& window, const Form& form, const std::vector<std::size_t>& rows) {
    seen_.resize(form.controlCount(), 0);
    for (std::size_t row : rows) {
        const unsigned count = form.control(row).announceCount();
        // Fewer than seen: a window built ahead now serves a new core window.
        const bool news = count > seen_[row];
        seen_[row] = count;
        if (!news) continue;
        QWidget* w = window.control(row);
        if (!w || !announcesChanges(form.spec(), row)) continue;
        QAccessibleEvent changed(w, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
        announce(w, qs(form.control(row).text()));
    }
    refreshFocusDescription(window);
}

// A screen reader keeps what it has read of an object until told of a change
// (Orca 48's where-am-I read a start's news on Stoppen long after the status
// line counted on). A change of the description itself would be spoken each
// second; the focused state told again makes it read the focus afresh in
// silence. Orca 43 asks each time.
void Announcer::refreshFocusDescription(FormWidget& window) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != &window) return;
    const QString description = FocusArrival::instance().description(focus);
    if (focus == described_ && description != description_) {
        QAccessible::State focused;
        focused.focused = true;
        QAccessibleStateChangeEvent changed(focus, focused);
        QAccessible::updateAccessibility(&changed);
    }
    described_ = focus;
    description_ = description;
#else
    (void)window;
#endif
}

}  // namespace tarvix::qt
