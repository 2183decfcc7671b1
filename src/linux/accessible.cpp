#include "accessible.hpp"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QRadioButton>

#include <optional>

#include "accessible_names.hpp"
#include "form_widget.hpp"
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
class LabelAccessible : public RowAccessible {
public:
    using RowAccessible::RowAccessible;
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
// which is its value. Its open list is Qt's own.
class ListAccessible : public RowAccessible {
public:
    using RowAccessible::RowAccessible;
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

// Only the kinds that Qt would describe wrongly; the rest is Qt's own.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    auto* window = w ? qobject_cast<FormWidget*>(w->parentWidget()) : nullptr;
    if (!window) return nullptr;
    if (qobject_cast<LabelWidget*>(w)) return new LabelAccessible(w, window);
    if (qobject_cast<FrameWidget*>(w) || qobject_cast<LineWidget*>(w)) return new RowAccessible(w, window);
    if (qobject_cast<QRadioButton*>(w)) return new OptionAccessible(w, window);
    if (qobject_cast<Spinner*>(w)) return new SpinnerAccessible(w, window);
    if (qobject_cast<QComboBox*>(w)) return new ListAccessible(w, window);
    return nullptr;
}

}  // namespace

void describeForAssistiveTechnology(FormWidget& window) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    const WindowSpec& ws = window.spec();
    for (std::size_t row = 0; row < ws.controls.size(); ++row)
        if (QWidget* w = window.control(row); w && ws.controls[row].kind != Kind::Line)
            if (const auto name = fixedAccessibleName(ws, row); !name.empty()) w->setAccessibleName(qs(name));
}

void Announcer::follow(FormWidget& window, const Form& form) {
    seen_.resize(form.controlCount(), 0);
    for (std::size_t row = 0; row < form.controlCount(); ++row) {
        const unsigned count = form.control(row).announceCount();
        // Fewer than seen: a window built ahead now serves a new core window.
        const bool news = count > seen_[row];
        seen_[row] = count;
        if (!news) continue;
        QWidget* w = window.control(row);
        if (!w || !announcesChanges(form.spec(), row)) continue;
        QAccessibleEvent changed(w, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent announcement(w, qs(form.control(row).text()));
        announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
        QAccessible::updateAccessibility(&announcement);
#endif
    }
}

}  // namespace tarvix::qt
