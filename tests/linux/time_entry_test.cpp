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

class TimeEntryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* control(std::string_view name) { return p_->control(WindowId::Main, name); }
    QLineEdit* field(std::string_view name) { return qobject_cast<QLineEdit*>(control(name)); }
    std::string text(std::string_view name) { return p_->state(WindowId::Main, name).text(); }
    int value(std::string_view name) { return p_->state(WindowId::Main, name).value(); }

private slots:
    void init() {
        p_ = std::make_unique<Program>();
        QVERIFY(p_->openMainWindow());
    }
    void cleanup() { p_.reset(); }

    void typedCharactersPassTheKeyFilter_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a minute gets its leading zero") << "txtMin"
                                                        << "7"
                                                        << "07";
        QTest::newRow("letters and signs are dropped") << "txtMin"
                                                       << "a-5."
                                                       << "05";
        QTest::newRow("the hour writes no leading zero") << "txtStd"
                                                         << "05"
                                                         << "5";
        QTest::newRow("too large an hour is its top") << "txtStd"
                                                      << "50"
                                                      << "23";
        QTest::newRow("999 in the three-place hour") << "txtStd"
                                                     << "999"
                                                     << "23";
        QTest::newRow("the rewrite leaves no room for a second digit") << "txtSek"
                                                                       << "75"
                                                                       << "07";
        QTest::newRow("a blank and a comma are dropped") << "txtSek"
                                                         << " ,3"
                                                         << "03";
    }
    void typedCharactersPassTheKeyFilter() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit* edit = this->field(field.toStdString());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(QString::fromStdString(text(field.toStdString())), shown);
    }

    void digitsBeyondTheLimitAreRefusedByTheBoxItself() {
        QLineEdit* edit = field("txtMin");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_5);
        QCOMPARE(edit->text(), QString("05"));
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_9);
        QCOMPARE(edit->text(), QString("05"));
        QCOMPARE(value("vsMin"), 5);
    }

    void backspaceAndDeleteEditControlCharactersDoNot() {
        QLineEdit* edit = field("txtSek");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_4);
        QCOMPARE(edit->text(), QString("04"));
        QGuiApplication::clipboard()->setText("17");
        // Ctrl+V, Ctrl+X, Enter and Escape type control codes that the filter drops.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString("04"));
        // Backspace leaves "0": the spinner goes back to 0 and writes "00".
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(text("txtSek"), std::string("00"));
        // Delete leaves "0", whose number the spinner already holds.
        edit->home(false);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(text("txtSek"), std::string("0"));
        QCOMPARE(edit->text(), QString("0"));
        QCOMPARE(value("vsSek"), 0);
    }

    // On X11 the Delete key comes with the DEL character (127) as its text; it
    // is a key that deletes all the same, not a character for the filter.
    void deleteAsTheXServerDeliversItDeletes() {
        QLineEdit* edit = field("txtSek");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_4);
        edit->home(false);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
        QApplication::sendEvent(edit, &del);
        QCOMPARE(edit->text(), QString("4"));
        QCOMPARE(text("txtSek"), std::string("4"));
        QCOMPARE(value("vsSek"), 4);
    }

    void textAnInputMethodCommitsPassesTheFilterToo() {
        QLineEdit* edit = field("txtMin");
        edit->setFocus();
        edit->selectAll();
        QInputMethodEvent composed;
        composed.setCommitString("a5");
        QApplication::sendEvent(edit, &composed);
        QCOMPARE(edit->text(), QString("05"));
        QCOMPARE(value("vsMin"), 5);
    }

    void pastedTextBypassesTheFilterAndIsHandledLikeTypedText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a negative number at 7 becomes 00") << "7"
                                                           << "-5"
                                                           << "00";
        QTest::newRow("a negative number at 0 stays 0") << "0"
                                                        << "-5"
                                                        << "0";
        QTest::newRow("2.5 rounds to the even 2") << "7"
                                                  << "2.5"
                                                  << "02";
        QTest::newRow("1a reads 1") << "7"
                                    << "1a"
                                    << "01";
        QTest::newRow("cut at the limit, then clamped") << "7"
                                                        << "345"
                                                        << "34";
    }
    void pastedTextBypassesTheFilterAndIsHandledLikeTypedText() {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QLineEdit* edit = field("txtMin");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, before);
        edit->selectAll();
        paste(edit, pasted);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(QString::fromStdString(text("txtMin")), shown);
    }

    void theSpinnersArrowsWriteIntoTheirFields() {
        auto* bar = qobject_cast<QScrollBar*>(control("vsSek"));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 59);
        QCOMPARE(bar->value(), 59);
        const QPoint upper(bar->width() / 2, 2);
        const QPoint lower(bar->width() / 2, bar->height() - 3);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, upper);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, upper);
        QCOMPARE(value("vsSek"), 2);
        QCOMPARE(field("txtSek")->text(), QString("02"));
        QCOMPARE(bar->value(), 57);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lower);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lower);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, lower);
        QCOMPARE(value("vsSek"), 0);
        QCOMPARE(field("txtSek")->text(), QString("00"));
        QCOMPARE(bar->value(), 59);

        // At the top further clicks upwards change nothing.
        field("txtStd")->selectAll();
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
        key(bar, Qt::Key_Home);
        QCOMPARE(field("txtMin")->text(), QString("59"));
        key(bar, Qt::Key_End);
        QCOMPARE(field("txtMin")->text(), QString("00"));
        QWheelEvent notch(QPointF(bar->rect().center()),
                          QPointF(bar->mapToGlobal(bar->rect().center())),
                          QPoint(),
                          QPoint(0, 120),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(bar, &notch);
        QCOMPARE(field("txtMin")->text(), QString("01"));
    }

    void disabledClockTimeFieldsTakeNothing() {
        auto* bar = qobject_cast<QScrollBar*>(control("vsMin2"));
        clickThroughWindow(bar, QPoint(bar->width() / 2, 2));
        QCOMPARE(value("vsMin2"), 0);
        QCOMPARE(field("txtMin2")->text(), QString("00"));
    }
};

namespace {
const RegisterSuite<TimeEntryTest> registered("TimeEntry");
}

}  // namespace tarvix::test

#include "time_entry_test.moc"
