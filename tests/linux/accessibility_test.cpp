// The real windows as Qt's accessibility describes them to a screen reader:
// names, roles, states and values of every control, and the spinners'
// numbers. What reaches the desktop's accessibility bus, with the status
// line's news, is read by atspi_test.py.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "harness.hpp"
#include "suites.hpp"
#include "user_input.hpp"

namespace tarvix::test {

class AccessibilityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* control(WindowId id, std::string_view name, int index = -1) { return p_->control(id, name, index); }
    QAccessibleInterface* iface(WindowId id, std::string_view name, int index = -1) {
        return QAccessible::queryAccessibleInterface(control(id, name, index));
    }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() { p_.reset(); }

    void everyControlHasItsNameAndRole_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const int main = static_cast<int>(WindowId::Main), about = static_cast<int>(WindowId::About);
        struct Row {
            int window;
            const char* control;
            int index;
            const char* name;
            QAccessible::Role role;
        };
        const Row rows[] = {
            {main, "Label1", -1, ".: Tarvix :.", QAccessible::StaticText},
            {main, "Command1", -1, "Info", QAccessible::Button},
            {main, "Frame1", -1, "Einstellungen:", QAccessible::Grouping},
            {main, "lbl3", 0, "Stunden:", QAccessible::StaticText},
            {main, "opt", 0, "In:", QAccessible::RadioButton},
            {main, "txtStd", -1, "In: Stunden", QAccessible::EditableText},
            {main, "vsStd", -1, "In: Stunden", QAccessible::SpinBox},
            {main, "txtMin", -1, "In: Minuten", QAccessible::EditableText},
            {main, "vsMin", -1, "In: Minuten", QAccessible::SpinBox},
            {main, "txtSek", -1, "In: Sekunden", QAccessible::EditableText},
            {main, "vsSek", -1, "In: Sekunden", QAccessible::SpinBox},
            {main, "opt", 1, "Um:", QAccessible::RadioButton},
            {main, "txtStd2", -1, "Um: Stunden", QAccessible::EditableText},
            {main, "vsStd2", -1, "Um: Stunden", QAccessible::SpinBox},
            {main, "txtMin2", -1, "Um: Minuten", QAccessible::EditableText},
            {main, "vsMin2", -1, "Um: Minuten", QAccessible::SpinBox},
            {main, "txtSek2", -1, "Um: Sekunden", QAccessible::EditableText},
            {main, "vsSek2", -1, "Um: Sekunden", QAccessible::SpinBox},
            {main, "lbl7", -1, "Uhr", QAccessible::StaticText},
            {main, "Frame2", -1, "Modus:", QAccessible::Grouping},
            {main, "cmbmodus", -1, "Modus", QAccessible::ComboBox},
            {main, "Frame3", -1, "Status:", QAccessible::Grouping},
            {main, "Label5", -1, "Tarvix ist bereit", QAccessible::StatusBar},
            {main, "cmd_start", -1, "Starten", QAccessible::Button},
            {main, "cmd_stop", -1, "Stoppen", QAccessible::Button},
            {about, "picIcon", -1, "Logo", QAccessible::Graphic},
            {about, "cmdOK", -1, "OK", QAccessible::Button},
            {about, "cmdSysInfo", -1, "Systeminfo...", QAccessible::Button},
            {about, "Frame1", -1, "Entwickelt von:", QAccessible::Grouping},
            {about, "Label2", -1, "Zur Zeitsteuerung des Tarvix Prozesses.", QAccessible::StaticText},
        };
        for (const Row& r : rows)
            QTest::newRow((QString(r.control) + (r.index >= 0 ? QString::number(r.index) : QString()) +
                           (r.window == about ? " (About)" : ""))
                              .toUtf8())
                << r.window << QString(r.control) << r.index << QString(r.name) << static_cast<int>(r.role);
    }
    void everyControlHasItsNameAndRole() {
        QFETCH(int, window);
        QFETCH(QString, control);
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(int, role);
        const auto id = static_cast<WindowId>(window);
        if (id == WindowId::About) QTest::mouseClick(this->control(WindowId::Main, "Command1"), Qt::LeftButton);
        QAccessibleInterface* i = iface(id, control.toStdString(), index);
        QVERIFY(i);
        QCOMPARE(i->text(QAccessible::Name), name);
        QCOMPARE(static_cast<int>(i->role()), role);
    }

    void optionButtonsReportWhichOneIsChecked() {
        QAccessibleInterface* in = iface(WindowId::Main, "opt", 0);
        QAccessibleInterface* um = iface(WindowId::Main, "opt", 1);
        QVERIFY(in->state().checkable && in->state().checked);
        QVERIFY(um->state().checkable && !um->state().checked);
        // Pressed by assistive technology as by the mouse: the mode switches.
        um->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!in->state().checked);
        QVERIFY(um->state().checked);
        QVERIFY(control(WindowId::Main, "txtStd2")->isEnabled());
        QVERIFY(!control(WindowId::Main, "txtStd")->isEnabled());
    }

    void spinnersReportTheirFieldsNumberAndTakeOne() {
        QAccessibleValueInterface* v = iface(WindowId::Main, "vsMin")->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->currentValue().toInt(), 0);
        QCOMPARE(v->minimumValue().toInt(), 0);
        QCOMPARE(v->maximumValue().toInt(), 59);
        typeOver(qobject_cast<QLineEdit*>(control(WindowId::Main, "txtMin")), "7");
        QCOMPARE(v->currentValue().toInt(), 7);
        // The scroll bar's own position runs the other way.
        QCOMPARE(qobject_cast<QScrollBar*>(control(WindowId::Main, "vsMin"))->value(), 52);
        v->setCurrentValue(42);
        QCOMPARE(qobject_cast<QLineEdit*>(control(WindowId::Main, "txtMin"))->text(), QString("42"));
        QCOMPARE(v->currentValue().toInt(), 42);
        v->setCurrentValue(60);  // out of range: nothing changes
        QCOMPARE(qobject_cast<QLineEdit*>(control(WindowId::Main, "txtMin"))->text(), QString("42"));
        // A disabled spinner takes no value.
        auto* clockHours = qobject_cast<QLineEdit*>(control(WindowId::Main, "txtStd2"));
        const QString preset = clockHours->text();
        iface(WindowId::Main, "vsStd2")->valueInterface()->setCurrentValue(preset == "05" ? 6 : 5);
        QCOMPARE(clockHours->text(), preset);
    }
};

namespace {
const RegisterSuite<AccessibilityTest> registered("Accessibility");
}

}  // namespace tarvix::test

#include "accessibility_test.moc"
