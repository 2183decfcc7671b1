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
#include "text_reading.hpp"
#include "user_input.hpp"

namespace tarvix::test {

// Checks what Qt's accessibility layer reports about the running program's controls, and that
// acting through that layer changes the program itself. init() opens the main window for each
// test, and iface() leads from a control's name to its accessible interface. Two tests are driven
// by tables, a _data function feeding the function of the same name: one looks at the live
// windows, the other calls qt::textAround directly and needs no widget. The remaining tests press
// an option button or set a spinner through its interface and then read the ordinary widgets to
// see the effect.
class AccessibilityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* control(WindowId id, std::string_view name, int index = -1) { return p_->control(id, name, index); }
    // Qt owns the returned interface and drops it with the widget, so don't delete it or keep it
    // beyond the Program. A control that is not found gives null.
    QAccessibleInterface* iface(WindowId id, std::string_view name, int index = -1) {
        return QAccessible::queryAccessibleInterface(control(id, name, index));
    }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() { p_.reset(); }

    // Window and role travel through the table as int and are cast back in the test, so WindowId
    // needs no registration with Qt's meta types.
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
        // A field and its spinner share one name and differ by role. The prefix In: or Um: is part
        // of the name because a listener would otherwise hear Stunden twice and not know which
        // time is meant. An index of -1 marks a control without one.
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
        // Row names must tell the controls apart: opt with index 1 becomes opt1, and the second
        // Frame1 becomes "Frame1 (About)", since both windows have a control of that name.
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
        // About's controls exist once the window has been opened, so its rows click Command1
        // first. The this-> is needed because QFETCH declared a local string named control, which
        // hides the method.
        if (id == WindowId::About) QTest::mouseClick(this->control(WindowId::Main, "Command1"), Qt::LeftButton);
        QAccessibleInterface* i = iface(id, control.toStdString(), index);
        QVERIFY(i);
        // The spoken name has no access key mark: the button whose text is "&Systeminfo..." is
        // expected as "Systeminfo...".
        QCOMPARE(i->text(QAccessible::Name), name);
        QCOMPARE(static_cast<int>(i->role()), role);
    }

    void optionButtonsReportWhichOneIsChecked() {
        // Both interfaces are fetched once and used before and after the press; state() is asked
        // anew each time, so it shows the change.
        QAccessibleInterface* in = iface(WindowId::Main, "opt", 0);
        QAccessibleInterface* um = iface(WindowId::Main, "opt", 1);
        QVERIFY(in->state().checkable && in->state().checked);
        QVERIFY(um->state().checkable && !um->state().checked);
        // Pressed by assistive technology as by the mouse: the mode switches.
        um->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!in->state().checked);
        QVERIFY(um->state().checked);
        // The hour fields show that the switch had its full effect: the Um side can be edited and
        // the In side no longer can, beyond the moved check mark.
        QVERIFY(control(WindowId::Main, "txtStd2")->isEnabled());
        QVERIFY(!control(WindowId::Main, "txtStd")->isEnabled());
    }

    // A screen reader's questions about a text, at every offset and for every
    // kind of piece; -1 is the end, -2 the cursor (at 1 here).
    void aTextIsReadInPiecesAtEveryOffset_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("piece");
        // The range is half open and counts UTF-16 units: "Uhr" in "12 Uhr" runs from 3 to 6, with
        // 6 the first position after it.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int at = int(qt::Around::At), before = int(qt::Around::Before), after = int(qt::Around::After);
        const int chr = QAccessible::CharBoundary, word = QAccessible::WordBoundary, line = QAccessible::LineBoundary;
        struct Row {
            const char* name;
            const char* text;
            int offset, boundary, where;
            const char* piece;
            int start, end;
        };
        // Two kinds of empty answer are kept apart. A valid offset with nothing there gives an
        // empty range at a real position, such as 2 to 2 for the character at the end of "01"; an
        // offset outside the text, such as 3 or -3, gives -1 and -1. A word can be found from its
        // end, so offset 2 in "01" still yields 0 to 2, but a character cannot. A blank is a piece
        // of its own: in "12 Uhr" offset 2 is the blank from 2 to 3, and the piece after it is
        // "Uhr".
        const Row rows[] = {
            {"the word at the end of 01", "01", 2, word, at, "01", 0, 2},
            {"the word at -1 of 01", "01", -1, word, at, "01", 0, 2},
            {"no word after the end of 01", "01", 2, word, after, "", 2, 2},
            {"no word before 01", "01", 0, word, before, "", 0, 0},
            {"no character at the end of 01", "01", 2, chr, at, "", 2, 2},
            {"the character before the end of 23", "23", 2, chr, before, "3", 1, 2},
            {"the character after the start of 23", "23", 0, chr, after, "3", 1, 2},
            {"the character at the cursor", "23", -2, chr, at, "3", 1, 2},
            {"the line at the end of 23", "23", 2, line, at, "23", 0, 2},
            {"nothing in an empty text", "", 0, word, at, "", 0, 0},
            {"nothing at the end of an empty text", "", -1, line, at, "", 0, 0},
            {"an offset past the end", "01", 3, word, at, "", -1, -1},
            {"a negative offset", "01", -3, chr, at, "", -1, -1},
            {"words and blanks apart", "12 Uhr", 2, word, at, " ", 2, 3},
            {"the word after a blank", "12 Uhr", 2, word, after, "Uhr", 3, 6},
            {"a pair of surrogates is one character", "a\U0001F600", 1, chr, at, "\U0001F600", 1, 3},
        };
        // The literals are UTF-8 and must be converted as such: the emoji's four bytes become two
        // UTF-16 units, which is why its piece runs from 1 to 3.
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString::fromUtf8(r.text) << r.offset << r.boundary << r.where
                                  << QString::fromUtf8(r.piece) << r.start << r.end;
    }
    void aTextIsReadInPiecesAtEveryOffset() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(int, where);
        QFETCH(QString, piece);
        QFETCH(int, start);
        QFETCH(int, end);
        // No row expects -9, so a result that was never written shows up as a failure. Starting
        // from -1 would hide it in the rows for bad offsets.
        int s = -9, e = -9;
        // The cursor position 1 is passed for every row but matters where the offset is -2: in
        // "23" it selects the "3" from 1 to 2.
        QCOMPARE(qt::textAround(text,
                                1,
                                offset,
                                static_cast<QAccessible::TextBoundaryType>(boundary),
                                static_cast<qt::Around>(where),
                                &s,
                                &e),
                 piece);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    // Field, scroll bar and accessible value must agree on one number whichever side changes it,
    // so this test writes by typing and through the interface and reads the other side back.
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
        // The value is meant as the field's number, not as a bar position; taken as a position, 42
        // would put 17 into the field.
        v->setCurrentValue(42);
        QCOMPARE(qobject_cast<QLineEdit*>(control(WindowId::Main, "txtMin"))->text(), QString("42"));
        QCOMPARE(v->currentValue().toInt(), 42);
        // 60 is one above the maximum. It is refused rather than clamped, which would have left 59
        // in the field.
        v->setCurrentValue(60);  // out of range: nothing changes
        QCOMPARE(qobject_cast<QLineEdit*>(control(WindowId::Main, "txtMin"))->text(), QString("42"));
        // A disabled spinner takes no value.
        auto* clockHours = qobject_cast<QLineEdit*>(control(WindowId::Main, "txtStd2"));
        // The Um side is disabled at the start because In: is checked. Its text is read first, as
        // the test has no fixed value to expect.
        const QString preset = clockHours->text();
        // The new number must differ from the preset, or a value wrongly accepted would go
        // unnoticed: with "05" in the field it tries 6, otherwise 5.
        iface(WindowId::Main, "vsStd2")->valueInterface()->setCurrentValue(preset == "05" ? 6 : 5);
        QCOMPARE(clockHours->text(), preset);
    }
};

namespace {
// Nothing reads this object later; it is here for what its constructor does with the suite's name.
const RegisterSuite<AccessibilityTest> registered("Accessibility");
}

}  // namespace tarvix::test

#include "accessibility_test.moc"
