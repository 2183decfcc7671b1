// The six time fields and their spinners, driven by keys, the clipboard, the
// mouse and the wheel.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "harness.hpp"
#include "suites.hpp"

namespace tarvix::test {
namespace {

// One notch of the wheel away from the user, over the middle of a widget.
void wheelUp(QWidget* w) {
    // The 120 in the angle delta is one notch as Qt counts it: eighths of a degree, so 15 degrees,
    // with a positive y for a turn away from the user. The pixel delta stays empty because an
    // ordinary wheel has none.
    QWheelEvent notch(QPointF(w->rect().center()),
                      QPointF(w->mapToGlobal(w->rect().center())),
                      QPoint(),
                      QPoint(0, 120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // Sending is synchronous, so the event may live on the stack, and the spinner has already
    // reacted when the caller's next check runs. It goes straight to the widget without moving the
    // focus by itself.
    QApplication::sendEvent(w, &notch);
}

}  // namespace

// QtTest runs init() and cleanup() around each test and each data row, so every case starts with a
// new Program and no typed text carries over.
class TimeEntryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* control(std::string_view name) { return p_->control(WindowId::Main, name); }
    // Null when the named control is not a line edit; the tests use the result without checking,
    // so a wrong name ends in a crash rather than a failed comparison.
    QLineEdit* field(std::string_view name) { return qobject_cast<QLineEdit*>(control(name)); }
    // text() and value() ask the program's state of a control, not the widget. Tests compare both
    // sides, which shows a widget and its state drifting apart.
    std::string text(std::string_view name) { return p_->state(WindowId::Main, name).text(); }
    int value(std::string_view name) { return p_->state(WindowId::Main, name).value(); }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() { p_.reset(); }

    // Keys as the desktop delivers them, to the focused widget of the window:
    // "*" selects the whole text (End, Shift+Home), "<" is Backspace, "x"
    // Home and Delete; any other character is typed as it is.
    void press(const QString& keys) {
        // QtTest runs only slots without parameters as tests, so this helper may stand among them.
        // The keys reach whatever has the focus, so callers focus a field first.
        for (QChar k : keys) {
            if (k == '*') {
                // The selection matters for what follows: the next typed digit replaces the old
                // text. Without it "*45" would meet a field that already holds two characters.
                key(p_->window(WindowId::Main), Qt::Key_End);
                key(p_->window(WindowId::Main), Qt::Key_Home, Qt::ShiftModifier);
            } else if (k == '<') {
                key(p_->window(WindowId::Main), Qt::Key_Backspace);
            } else if (k == 'x') {
                key(p_->window(WindowId::Main), Qt::Key_Home);
                key(p_->window(WindowId::Main), Qt::Key_Delete);
            } else {
                // Sent to the native window rather than to a widget, so Qt itself finds the
                // focused widget. toLatin1() limits the key strings to Latin-1 characters.
                QTest::keyClick(p_->window(WindowId::Main)->windowHandle(), k.toLatin1());
            }
        }
    }

    // Supplies the rows for the test of the same name without "_data". "75" shows the two stages:
    // the 7 stands, the 5 would make 75, and the field holds 59 at once, before Tab.
    void typedDigitsStandUntilTabTakesTheFocusAway_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");  // while the field has the focus
        QTest::addColumn<QString>("left");   // once Tab has moved it on
        const struct {
            const char *name, *field, *keys, *shown, *left;
        } rows[] = {
            {"seconds cleared by Backspace, then 30", "txtSek", "<<30", "30", "30"},
            {"one digit gets its zero on leaving", "txtSek", "*3", "3", "03"},
            {"minutes 45", "txtMin", "*45", "45", "45"},
            {"the hour 05 loses its zero on leaving", "txtStd", "*05", "05", "5"},
            {"clock hour 21", "txtStd2", "*21", "21", "21"},
            {"clock minute 7", "txtMin2", "*7", "7", "07"},
            {"clock second 45", "txtSek2", "*45", "45", "45"},
            {"75 is clamped at once", "txtSek", "*75", "59", "59"},
            {"50 in the hour is clamped at once", "txtStd", "*50", "23", "23"},
            {"999 in the clock hour", "txtStd2", "*999", "23", "23"},
            {"letters and signs are dropped", "txtMin", "*a-5.", "5", "05"},
            {"a blank and a comma are dropped", "txtSek2", "* ,3", "3", "03"},
            {"Backspace takes the last digit", "txtMin", "*45<", "4", "04"},
            {"Backspace twice empties", "txtMin2", "*45<<", "", "00"},
            {"Delete takes the first digit", "txtSek", "*45x", "5", "05"},
            {"Delete leaves a zero", "txtStd", "*20x", "0", "0"},
        };
        // QtTest stores a streamed const char* as a QString, which is why these plain strings fit
        // the QString columns that QFETCH reads back.
        for (const auto& r : rows) QTest::newRow(r.name) << r.field << r.keys << r.shown << r.left;
    }
    void typedDigitsStandUntilTabTakesTheFocusAway() {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        const std::string name = field.toStdString();
        // The clock time fields, whose names end in 2, take no input until the second option is
        // chosen, so it is clicked before the field.
        if (field.endsWith('2')) clickThroughWindow(p_->control(WindowId::Main, "opt", 1));
        // The fetched column "field" hides the method of that name, hence the explicit this.
        QLineEdit* edit = this->field(name);
        clickThroughWindow(edit);
        QVERIFY(edit->hasFocus());
        press(keys);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(QString::fromStdString(text(name)), shown);
        // Leaving is what pads or shortens the text: "3" in the seconds becomes "03", while "05"
        // in the hour becomes "5". The checks before this line must therefore see the unformatted
        // text.
        key(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), left);
        QCOMPARE(QString::fromStdString(text(name)), left);
    }

    // Follows one field through two kinds of program writes, the clamp and the spinner. A caret
    // left at the start would make the next Backspace delete nothing.
    void theCaretStandsAtTheEndAfterTheProgramWrites() {
        QLineEdit* edit = field("txtSek");
        clickThroughWindow(edit);
        press("*75");
        QCOMPARE(edit->text(), QString("59"));
        QCOMPARE(edit->cursorPosition(), 2);
        // With the caret behind "59", Backspace takes the 9 and leaves 5, the value from which the
        // wheel then counts.
        press("<");
        QCOMPARE(edit->text(), QString("5"));
        // The wheel over the spinner leaves the focus in the field.
        auto* bar = qobject_cast<QScrollBar*>(control("vsSek"));
        // 5 goes up to 6 and is written with two digits, so the text grows from one character to
        // two and the caret has to move along.
        wheelUp(bar);
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QString("06"));
        QCOMPARE(edit->cursorPosition(), 2);
        // Two Backspaces empty "06" only from its end; then the 9 stands alone and unpadded, since
        // the field still has the focus.
        press("<<9");
        QCOMPARE(edit->text(), QString("9"));
        QCOMPARE(value("vsSek"), 9);
    }

    // Checks the whole path from the keys to the running timer: three fields are typed, the start
    // button is clicked, and the target time is read from the main window.
    void aClockTimeTypedFieldByFieldIsTheTimeThatRuns() {
        clickThroughWindow(p_->control(WindowId::Main, "opt", 1));
        // The first element names std::pair, from which the type of the whole list is deduced; the
        // other two can then be plain braces. Each key string starts with "*" to replace the
        // field's present text.
        for (const auto& [name, typed] : {std::pair{"txtStd2", "*21"}, {"txtMin2", "*17"}, {"txtSek2", "*45"}}) {
            clickThroughWindow(field(name));
            press(typed);
        }
        clickThroughWindow(control("cmd_start"));
        QVERIFY(p_->app().main()->Timer1.enabled());
        QCOMPARE(field("txtStd2")->text(), QString("21"));
        QCOMPARE(field("txtMin2")->text(), QString("17"));
        QCOMPARE(field("txtSek2")->text(), QString("45"));
        const LocalDateTime z = p_->app().main()->zielZeit;
        // The target must fall on the same day as kMorning: 21:17:45 is still ahead in the
        // morning, so no day is added.
        QCOMPARE(z.day, kMorning.day);
        QCOMPARE(z.hour, 21);
        QCOMPARE(z.minute, 17);
        QCOMPARE(z.second, 45);
    }

    void digitsBeyondTheLimitAreRefusedByTheBoxItself() {
        QLineEdit* edit = field("txtMin");
        clickThroughWindow(edit);
        press("*45");
        QCOMPARE(edit->text(), QString("45"));
        // The limit has to act before the clamp. If the 9 got in, 459 would be clamped to 59; an
        // unchanged 45 shows that it was refused.
        press("9");
        QCOMPARE(edit->text(), QString("45"));
        QCOMPARE(value("vsMin"), 45);
    }

    void controlCharactersEditNothing() {
        QLineEdit* edit = field("txtSek");
        clickThroughWindow(edit);
        press("*42");
        // Filled with a number the field would accept, so that a paste getting through would
        // change the text and be noticed.
        QGuiApplication::clipboard()->setText("17");
        // Ctrl+V, Ctrl+X, Enter and Escape type control codes that the filter drops.
        key(edit, Qt::Key_V, Qt::ControlModifier);
        key(edit, Qt::Key_X, Qt::ControlModifier);
        key(edit, Qt::Key_Return);
        key(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString("42"));
        QCOMPARE(value("vsSek"), 42);
    }

    // On X11 the Delete key comes with the DEL character (127) as its text; it
    // is a key that deletes all the same, not a character for the filter.
    void deleteAsTheXServerDeliversItDeletes() {
        QLineEdit* edit = field("txtSek");
        clickThroughWindow(edit);
        press("*42");
        // The caret goes in front of the 4 without selecting, so Delete has exactly that digit to
        // take and "2" remains.
        edit->home(false);
        // Built by hand because the test depends on the event's text being character 127 while its
        // key is still Delete.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
        QApplication::sendEvent(edit, &del);
        QCOMPARE(edit->text(), QString("2"));
        QCOMPARE(text("txtSek"), std::string("2"));
        QCOMPARE(value("vsSek"), 2);
    }

    void textAnInputMethodCommitsPassesTheFilterToo() {
        QLineEdit* edit = field("txtMin");
        clickThroughWindow(edit);
        // Selects the old text so that the commit replaces it. A commit arrives without a key
        // press, so a filter that watched keys alone would let the "a" through.
        press("*");
        QInputMethodEvent composed;
        composed.setCommitString("a5");
        QApplication::sendEvent(edit, &composed);
        QCOMPARE(edit->text(), QString("5"));
        QCOMPARE(value("vsMin"), 5);
    }

    // Pasted text is read as a number and cut to the range, not filtered by character: filtering
    // would turn "-5" into 5, but here it gives 0.
    void pastedTextBypassesTheFilterAndIsHandledLikeTypedText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a negative number at 7 becomes 00") << "7"
                                                           << "-5"
                                                           << "00";
        // Unlike the row above, the value was 0 before and stays 0, and the text keeps its single
        // digit instead of becoming "00".
        QTest::newRow("a negative number at 0 stays 0") << "0"
                                                        << "-5"
                                                        << "0";
        // Halves go to the even neighbour: 2.5 gives 2, where rounding up would give "03".
        QTest::newRow("2.5 rounds to the even 2") << "7"
                                                  << "2.5"
                                                  << "02";
        QTest::newRow("1a reads 1") << "7"
                                    << "1a"
                                    << "01";
        // The two-character limit acts first and leaves "34". Clamping the full 345 would have
        // shown 59.
        QTest::newRow("cut at the limit") << "7"
                                          << "345"
                                          << "34";
        // Unicode counts these characters as digits, but the program's number reading does not, so
        // they must not come out as 12.
        QTest::newRow("full-width digits read as 0") << "7"
                                                     << "\uFF11\uFF12"
                                                     << "00";
        QTest::newRow("a fraction gives way to the spinner's text") << "0"
                                                                    << ".5"
                                                                    << "00";
    }
    void pastedTextBypassesTheFilterAndIsHandledLikeTypedText() {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QLineEdit* edit = field("txtMin");
        edit->setFocus();
        // Both selections replace instead of adding: first the starting text by "before", then
        // that by the pasted text, so the paste has the full two characters available.
        edit->selectAll();
        QTest::keyClicks(edit, before);
        edit->selectAll();
        paste(edit, pasted);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(QString::fromStdString(text("txtMin")), shown);
    }

    // The bar runs opposite to the field because a scroll bar's minimum is at its top: bar value =
    // 59 - seconds. Two clicks up take the bar from 59 to 57 and the field from 0 to 2.
    void theSpinnersArrowsWriteIntoTheirFields() {
        auto* bar = qobject_cast<QScrollBar*>(control("vsSek"));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 59);
        QCOMPARE(bar->value(), 59);
        // Points just inside the two ends, where the arrow buttons are; a click nearer the middle
        // would hit the groove or the slider and move the bar differently.
        const QPoint upper(bar->width() / 2, 2);
        const QPoint lower(bar->width() / 2, bar->height() - 3);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, upper);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, upper);
        QCOMPARE(value("vsSek"), 2);
        QCOMPARE(field("txtSek")->text(), QString("02"));
        QCOMPARE(bar->value(), 57);
        // Three clicks down from 2 give 1, 0 and 0 again: the last one stops at the limit and does
        // not wrap round to 59.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lower);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lower);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lower);
        QCOMPARE(value("vsSek"), 0);
        QCOMPARE(field("txtSek")->text(), QString("00"));
        QCOMPARE(bar->value(), 59);

        // At the top further clicks upwards change nothing.
        field("txtStd")->selectAll();
        // 23 is the highest hour, which puts the hour bar at its minimum of 0. The click that
        // follows has no room left.
        QTest::keyClicks(field("txtStd"), "23");
        auto* hours = qobject_cast<QScrollBar*>(control("vsStd"));
        QTest::mouseClick(hours, Qt::LeftButton, Qt::NoModifier, QPoint(hours->width() / 2, 2));
        QCOMPARE(value("vsStd"), 23);
        QCOMPARE(hours->value(), 0);
        QCOMPARE(field("txtStd")->text(), QString("23"));
    }

    void aFocusedSpinnerTakesTheArrowKeysAndTheWheel() {
        auto* bar = qobject_cast<QScrollBar*>(control("vsMin"));
        bar->setFocus();
        key(bar, Qt::Key_Up);
        key(bar, Qt::Key_Up);
        QCOMPARE(field("txtMin")->text(), QString("02"));
        key(bar, Qt::Key_Down);
        QCOMPARE(field("txtMin")->text(), QString("01"));
        // Home and End go to the bar's top and bottom, which the reversed direction turns into the
        // highest value, 59, and the lowest, 0.
        key(bar, Qt::Key_Home);
        QCOMPARE(field("txtMin")->text(), QString("59"));
        key(bar, Qt::Key_End);
        QCOMPARE(field("txtMin")->text(), QString("00"));
        wheelUp(bar);
        QCOMPARE(field("txtMin")->text(), QString("01"));
    }

    void disabledClockTimeFieldsTakeNothing() {
        auto* bar = qobject_cast<QScrollBar*>(control("vsMin2"));
        // The clock time option is not chosen here. The click goes through the window, like a real
        // one, so that the disabled state decides whether the spinner gets it.
        clickThroughWindow(bar, QPoint(bar->width() / 2, 2));
        QCOMPARE(value("vsMin2"), 0);
        QCOMPARE(field("txtMin2")->text(), QString("00"));
    }
};

namespace {
// A namespace-scope object: its constructor runs during static initialization, so the suite is
// announced without any call from another place.
const RegisterSuite<TimeEntryTest> registered("TimeEntry");
}  // namespace

}  // namespace tarvix::test

#include "time_entry_test.moc"
