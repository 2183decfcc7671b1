// The main window as it opens: kind, geometry from the layout table, texts,
// states, fonts, tab order and keys.
#include <algorithm>
#include <iterator>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "harness.hpp"
#include "suites.hpp"
#include "tarvix_version.h"
#include "widgets.hpp"

namespace tarvix::test {

namespace {

// Where every placed control of both windows stands at 96 dpi, in pixels of
// its window's client area: twips / 15, rounded, with the offsets of the frames
// that hold it. Label6 reaches past the main window's right edge.
struct Place {
    // The same control name can occur in both windows, as Label1, Label5 and Frame1 do, so a row
    // is identified by window, name and index together.
    WindowId window;
    const char* name;
    // -1 stands for a control that is not part of an array; the members of lbl3, opt and the About
    // window's label arrays carry their own index.
    int index;
    // Measured from the window's client area even for a control drawn inside a frame: lbl3(0) at
    // (72, 56) lies 56 right and 16 below the corner of Frame1 at (16, 40).
    int x, y, width, height;
};
// The order of the rows does not matter, but a new control with a place needs one, or
// theTableOfPlacesHoldsEveryControlThatHasOne fails. Label6 ends at 243 + 49 = 292, ten pixels
// past the window's width of 282.
constexpr Place kPlaces[] = {
    {WindowId::Main, "Label1", -1, 24, 8, 185, 33},        {WindowId::Main, "Command1", -1, 224, 8, 41, 25},
    {WindowId::Main, "Label6", -1, 243, 272, 49, 17},      {WindowId::Main, "Frame1", -1, 16, 40, 249, 105},
    {WindowId::Main, "vsMin", -1, 160, 72, 13, 20},        {WindowId::Main, "vsStd", -1, 104, 72, 13, 20},
    {WindowId::Main, "txtStd", -1, 72, 72, 33, 21},        {WindowId::Main, "txtMin", -1, 128, 72, 33, 21},
    {WindowId::Main, "vsSek", -1, 216, 72, 13, 20},        {WindowId::Main, "txtSek", -1, 184, 72, 33, 21},
    {WindowId::Main, "lbl3", 0, 72, 56, 57, 17},           {WindowId::Main, "lbl3", 1, 184, 56, 57, 17},
    {WindowId::Main, "lbl3", 2, 128, 56, 49, 17},          {WindowId::Main, "cmd_start", -1, 48, 264, 83, 23},
    {WindowId::Main, "cmd_stop", -1, 152, 264, 83, 23},    {WindowId::Main, "Frame2", -1, 16, 152, 249, 49},
    {WindowId::Main, "cmbmodus", -1, 64, 168, 153, 21},    {WindowId::Main, "Frame3", -1, 16, 208, 249, 41},
    {WindowId::Main, "Label5", -1, 32, 224, 209, 17},      {WindowId::Main, "opt", 0, 24, 72, 41, 17},
    {WindowId::Main, "opt", 1, 24, 113, 41, 17},           {WindowId::Main, "txtStd2", -1, 72, 113, 33, 21},
    {WindowId::Main, "vsStd2", -1, 104, 113, 13, 20},      {WindowId::Main, "txtMin2", -1, 128, 113, 33, 21},
    {WindowId::Main, "txtSek2", -1, 184, 113, 33, 21},     {WindowId::Main, "vsMin2", -1, 160, 113, 13, 20},
    {WindowId::Main, "vsSek2", -1, 216, 113, 13, 20},      {WindowId::Main, "lbl7", -1, 116, 117, 137, 17},
    {WindowId::About, "cmdOK", -1, 200, 176, 84, 23},      {WindowId::About, "picIcon", -1, 8, 16, 54, 41},
    {WindowId::About, "cmdSysInfo", -1, 296, 176, 83, 23}, {WindowId::About, "lblVersion", -1, 70, 48, 259, 15},
    {WindowId::About, "Label1", -1, 64, 16, 217, 17},      {WindowId::About, "Label2", -1, 72, 64, 225, 17},
    {WindowId::About, "Frame1", -1, 64, 88, 297, 73},      {WindowId::About, "Label4", 3, 80, 104, 89, 17},
    {WindowId::About, "Label5", 0, 8, 184, 169, 17},       {WindowId::About, "lblEMail", -1, 80, 120, 105, 17},
    {WindowId::About, "lblWebSite", -1, 80, 136, 105, 17},
};

// What QPainter::drawText draws for a label's text, in the label's font, on
// an image like `like`.
QImage drawTextLook(
    const QWidget& label, const QImage& like, const QString& text, const QColor& color, bool underline, bool enabled) {
    // Size and format are taken from the grabbed picture because images of different size or
    // format do not compare equal, whatever they show.
    QImage expected(like.size(), like.format());
    // Set before the painter starts, so that it draws in the label's logical coordinates: at a
    // ratio of 2 a label of 209 x 17 fills an image of 418 x 34.
    expected.setDevicePixelRatio(like.devicePixelRatio());
    QPainter p(&expected);
    // A new QImage holds undefined pixels, so the whole area has to be filled before the text; the
    // comparison covers the background too.
    p.fillRect(label.rect(), label.palette().color(QPalette::Window));
    QFont f = label.font();
    // The underline comes from the parameter and not from the label's font, so the expected
    // picture does not depend on how the label stores it.
    f.setUnderline(underline);
    p.setFont(f);
    // A disabled label is expected in the palette's grey whatever colour it was given.
    p.setPen(enabled ? color : label.palette().color(QPalette::Disabled, QPalette::WindowText));
    // These flags are the contract for a label: text starts at the top left, wraps at words and is
    // clipped to the label's rectangle.
    p.drawText(label.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    p.end();
    return expected;
}

// Counts a widget's paint events and gathers the parts they repainted.
class PaintCounter : public QObject {
public:
    // The counter keeps bare pointers, so the widget, the count and the region must outlive it. In
    // the tests the label belongs to the program, which lives until cleanup(), and the count and
    // region are declared before the counter.
    PaintCounter(QWidget* widget, int* count, QRect* region = nullptr)
        : widget_(widget), count_(count), region_(region) {
        widget_->installEventFilter(this);
    }
    // Touches the widget, which therefore must still exist here.
    ~PaintCounter() override { widget_->removeEventFilter(this); }
    // A filter sees the event before the widget does, so the count rises just ahead of the
    // painting itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            ++*count_;
            // Grows to the rectangle around the parts painted so far. Starting from an empty
            // QRect, the first event sets it; two separate small repaints also take in the gap
            // between them.
            if (region_) *region_ |= static_cast<QPaintEvent*>(event)->region().boundingRect();
        }
        // Passing the event on is essential: returning true would swallow the paint and leave the
        // old pixels standing.
        return false;
    }

private:
    QWidget* widget_;
    int* count_;
    QRect* region_;
};

}  // namespace

// Each test function, and each data row of one, gets its own program between init() and cleanup(),
// so a test may change texts, focus or fonts without putting them back.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> p_;
    QWidget* main() { return p_->window(WindowId::Main); }
    QWidget* control(std::string_view name, int index = -1) { return p_->control(WindowId::Main, name, index); }

private slots:
    // Checks that the window became active, because the focus and key tests below send their keys
    // to the active window's focused widget.
    void init() {
        p_ = std::make_unique<Program>();
        QVERIFY(p_->openMainWindow());
    }
    // Ends the old program before init() makes the next. Assigning a new one in init() alone would
    // construct it while the old one and its windows still existed.
    void cleanup() { p_.reset(); }

    void isAFixedCentredWindowThatMinimizesButDoesNotMaximize() {
        QWidget* w = main();
        QCOMPARE(w->windowType(), Qt::Window);
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->size(), QSize(282, 291));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->windowTitle(), QString("Tarvix"));
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(w->windowIcon().availableSizes().contains(QSize(32, 32)));
        // QSKIP leaves the function, so checks that hold on each platform belong above this line
        // and those that depend on the place below it.
        if (onWayland()) QSKIP(kPlacedByCompositor);
        QCOMPARE(w->geometry().center(), w->screen()->geometry().center());
    }

    // One row per control, named like "main lbl3(0)" or "frmAbout Label4(3)", so a failure names
    // the control. The window travels as an int and is cast back in the test.
    void controlsStandWhereTheTableSaysAtScaleOne_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("rect");
        for (const Place& c : kPlaces)
            QTest::newRow(QStringLiteral("%1 %2(%3)")
                              .arg(c.window == WindowId::Main ? "main" : "frmAbout", c.name)
                              .arg(c.index)
                              .toUtf8())
                << int(c.window) << QString(c.name) << c.index << QRect(c.x, c.y, c.width, c.height);
    }
    void controlsStandWhereTheTableSaysAtScaleOne() {
        QFETCH(int, window);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QRect, rect);
        const auto id = static_cast<WindowId>(window);
        // The About window does not exist at the start; a click on the info button opens it, as
        // the user would.
        if (id == WindowId::About) QTest::mouseClick(control("Command1"), Qt::LeftButton);
        // The temporary string lives until the call returns, which covers the string_view made
        // from it.
        QWidget* w = p_->control(id, name.toStdString(), index);
        QVERIFY(w);
        // geometry() is relative to the parent widget, so the table's window coordinates fit as
        // long as a control's parent starts at the client area's corner, also for controls that
        // look as if they lay in a frame.
        QCOMPARE(w->geometry(), rect);
    }

    // The opposite direction to the test above: that one checks the rows there are, this one finds
    // a control for which no row was written.
    void theTableOfPlacesHoldsEveryControlThatHasOne() {
        for (WindowId id : {WindowId::Main, WindowId::About})
            for (const ControlSpec& c : windowSpec(id).controls) {
                // Timers have no place on the window, and the lines are left out of the table as
                // well.
                if (c.kind == Kind::Timer || c.kind == Kind::Line) continue;
                const bool listed = std::any_of(std::begin(kPlaces), std::end(kPlaces), [&](const Place& p) {
                    return p.window == id && p.name == c.name && p.index == c.index;
                });
                QVERIFY2(listed, std::string(c.name).c_str());
            }
    }

    // childAt returns the topmost child at a point, so it tells the stacking order. The middle of
    // txtMin2 is (144, 123), which also lies within lbl7 (x 116 to 252, y 117 to 133); with the
    // label on top, the field could not be clicked.
    void fieldsCoverTheBlanksOfLbl7AndControlsLieAboveTheirFrames() {
        for (const char* n : {"txtMin2", "vsMin2", "txtSek2", "vsSek2", "txtStd", "vsMin", "cmbmodus", "Label5"})
            QCOMPARE(main()->childAt(control(n)->geometry().center()), control(n));
        // The separator of Frame1 lets the mouse through.
        QCOMPARE(main()->childAt(control("Line1")->geometry().center()), control("Frame1"));
    }

    void opensWithTheDesignTextsAndStates() {
        auto label = [&](std::string_view n, int i = -1) { return qobject_cast<qt::LabelWidget*>(control(n, i)); };
        QCOMPARE(label("Label1")->text(), QString(".: Tarvix :."));
        QCOMPARE(label("Label1")->color(), QColor(128, 64, 0));
        QCOMPARE(label("Label6")->text(), QString("V." TARVIX_VERSION_TEXT));
        QCOMPARE(label("lbl3", 0)->text(), QString("Stunden:"));
        QCOMPARE(label("lbl3", 1)->text(), QString("Sekunden:"));
        QCOMPARE(label("lbl3", 2)->text(), QString("Minuten:"));
        QCOMPARE(label("lbl3", 2)->color(), QColor(0, 0, 192));
        QCOMPARE(label("Label5")->text(), QString("Tarvix ist bereit"));
        QCOMPARE(label("Label5")->color(), QColor(255, 0, 0));
        QCOMPARE(label("lbl7")->text(), QString(" :             :             Uhr"));
        // Disabled because the countdown option is chosen at the start;
        // arrowKeysSelectWithinTheOptionGroup shows it enabled with the other one.
        QVERIFY(!label("lbl7")->isEnabled());
        QCOMPARE(qobject_cast<qt::FrameWidget*>(control("Frame1"))->title(), QString("Einstellungen:"));
        QCOMPARE(qobject_cast<qt::FrameWidget*>(control("Frame2"))->title(), QString("Modus:"));
        QCOMPARE(qobject_cast<qt::FrameWidget*>(control("Frame3"))->title(), QString("Status:"));
        QCOMPARE(qobject_cast<QPushButton*>(control("cmd_start"))->text(), QString("Starten"));
        QVERIFY(!control("cmd_stop")->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit*>(control("txtStd"))->text(), QString("0"));
        QCOMPARE(qobject_cast<QLineEdit*>(control("txtMin"))->text(), QString("00"));
        // The load preset: the next full hour at 08:30.
        QCOMPARE(qobject_cast<QLineEdit*>(control("txtStd2"))->text(), QString("09"));
        // The scroll bar counts against the hour: 23 - 9 gives 14, and hour 23 stands at value 0.
        // Its upward arrow lowers the value and so raises the hour.
        QCOMPARE(qobject_cast<QScrollBar*>(control("vsStd2"))->value(), 23 - 9);
        // These belong to opt(1), the clock time, which is not selected when the window opens.
        for (const char* n : {"txtStd2", "txtMin2", "txtSek2", "vsStd2", "vsMin2", "vsSek2"})
            QVERIFY2(!control(n)->isEnabled(), n);
        QVERIFY(qobject_cast<QRadioButton*>(control("opt", 0))->isChecked());
        QVERIFY(!qobject_cast<QRadioButton*>(control("opt", 1))->isChecked());

        auto* modes = qobject_cast<QComboBox*>(control("cmbmodus"));
        QVERIFY(!modes->isEditable());
        QStringList items;
        for (int i = 0; i < modes->count(); ++i) items << modes->itemText(i);
        // Compares the order as well as the words.
        QCOMPARE(items,
                 QStringList({"Herunterfahren", "Neustart", "Abmelden", "Standby", "Ruhezustand", "Computer Sperren"}));
        QCOMPARE(modes->currentText(), QString("Herunterfahren"));

        QCOMPARE(control("Command1")->cursor().shape(), Qt::WhatsThisCursor);
        QVERIFY(control("Command1")->toolTip().contains("Informationen zum Programm und dem Entwickler"));
        // Three digits let a countdown run to hours such as 100, while minutes and seconds need
        // two.
        QCOMPARE(qobject_cast<QLineEdit*>(control("txtStd"))->maxLength(), 3);
        QCOMPARE(qobject_cast<QLineEdit*>(control("txtMin"))->maxLength(), 2);
    }

    void fontsKeepTheirSizesAndWeights() {
        const QFont title = control("Label1")->font();
        QCOMPARE(title.pointSizeF(), 12.0);
        QVERIFY(title.bold());
        const QFont status = control("Label5")->font();
        QCOMPARE(status.pointSizeF(), 8.25);
        QVERIFY(status.bold());
        const QFont plain = control("txtStd")->font();
        QCOMPARE(plain.pointSizeF(), 8.25);
        QVERIFY(!plain.bold());
        // The face itself where it is installed, else one of its free substitutes.
        const QStringList faces{"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Liberation Sans", "Verdana"};
        // QFontInfo names the family the system really resolved, whereas font().family() would
        // just return the one asked for.
        for (const char* n : {"Label1", "Label5", "txtStd"})
            QVERIFY2(faces.contains(QFontInfo(control(n)->font()).family()), n);
    }

    // A label lays its text out once and keeps it; what it draws is what
    // QPainter::drawText draws for the text, colour and underline of the moment.
    void labelsDrawTheirTextAsDrawTextDoes_data() {
        // Names and types of the columns must match the QFETCH lines of the test, or the fetch
        // fails at run time.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("enabled");
        const QColor red(255, 0, 0), brown(128, 64, 0);
        QTest::newRow("status, red") << "Label5"
                                     << "Countdown: 00:09:59" << red << false << true;
        QTest::newRow("status, brown") << "Label5"
                                       << "Countdown: 00:09:59" << brown << false << true;
        QTest::newRow("status, clock time") << "Label5"
                                            << "Aktion am: 18.12.2026 07:30:00" << red << false << true;
        QTest::newRow("status, wrapped") << "Label5"
                                         << "Aktion wird gestartet und läuft noch lange weiter" << brown << false
                                         << true;
        QTest::newRow("title, underlined") << "Label1"
                                           << "Tarvix" << QColor(0, 0, 128) << true << true;
        // The red given here must not show: the picture is expected in the disabled colour. The
        // line break also makes two lines without any wrapping.
        QTest::newRow("disabled, two lines") << "lbl7"
                                             << "Um\nzwei Zeilen" << red << false << false;
        // With no text the label must still paint its background.
        QTest::newRow("empty") << "Label5"
                               << "" << red << false << true;
    }
    void labelsDrawTheirTextAsDrawTextDoes() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(bool, underline);
        QFETCH(bool, enabled);
        auto* label = static_cast<qt::LabelWidget*>(control(name.toStdString()));
        // Blue differs from the colour in each row, so the second pass changes nothing but the
        // colour and would show a kept layout still drawn in the old one.
        for (const QColor& first : {QColor(0, 0, 255), color}) {
            label->setEnabled(enabled);
            // Sets the widget directly, past the core, so the core's own state does not follow.
            label->showState(text, first, underline);
            const QImage shown = label->grab().toImage();
            QCOMPARE(shown, drawTextLook(*label, shown, text, first, underline, enabled));
        }
    }

    // The status line as the window's own pixels show it after each change,
    // painted bit by bit: a change of digits, of colour or of the whole text
    // repaints only what it must, and what stands is what drawText draws.
    void statusLineShowsWhatDrawTextDrawsAfterEveryChange_data() {
        QTest::addColumn<QStringList>("texts");
        QStringList same, steps, clock, prefixes;
        // One arg() fills each place marked %1, so '3' gives "Countdown: 33:33:33".
        for (char d = '0'; d <= '9'; ++d) same << QString("Countdown: %1%1:%1%1:%1%1").arg(QChar(d));
        for (const char* t : {"01:23:45", "67:89:01", "12:34:56", "98:76:54", "10:00:00", "09:59:59"})
            steps << QString("Countdown: ") + t;
        // Runs from 600 s, "00:10:00", down to 590 s, "00:09:50". The first step to "00:09:59"
        // changes four digits at once, the others one.
        for (int s = 600; s >= 590; --s)
            steps << QString("Countdown: 00:%1:%2").arg(s / 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
        clock << "Aktion am: 18.12.2026 07:30:00"
              << "Aktion am: 19.01.2027 23:59:59"
              << "Aktion am: 31.12.2099 00:00:00";
        const QString longest = "Aktion am: 18.12.2026 07:30:00";
        // The text has 30 characters, so this gives lengths 0 to 30, and the next loop 29 down to
        // 0 without repeating the full one. Growing shows whether new characters appear, shrinking
        // whether old ones are wiped.
        for (qsizetype n = 0; n <= longest.size(); ++n) prefixes << longest.left(n);
        for (qsizetype n = longest.size() - 1; n >= 0; --n) prefixes << longest.left(n);
        QTest::newRow("every digit in every place") << same;
        QTest::newRow("a countdown's seconds") << steps;
        QTest::newRow("a clock time's digits") << clock;
        QTest::newRow("every length, growing and shrinking") << prefixes;
        QTest::newRow("whole texts") << QStringList{"Tarvix ist bereit",
                                                    "Aktion wird gestartet",
                                                    "Countdown: 00:00:10",
                                                    "Aktion gestoppt.",
                                                    "Aktion wird gestartet und läuft noch lange weiter",
                                                    "Countdown: 23:59:59",
                                                    "",
                                                    "Aktion am: 18.12.2026 07:30:00"};
    }
    void statusLineShowsWhatDrawTextDrawsAfterEveryChange() {
        QFETCH(QStringList, texts);
        auto* label = static_cast<qt::LabelWidget*>(control("Label5"));
        // grabWindow counts from the window's corner, so the label's own origin has to be mapped
        // there.
        const QPoint at = label->mapTo(main(), QPoint(0, 0));
        // A single pixel is enough to find out whether the platform can read a window back; where
        // it cannot, the pixmap is null.
        if (main()->screen()->grabWindow(main()->winId(), at.x(), at.y(), 1, 1).isNull())
            QSKIP("the platform shows no window's pixels");
        // Each blink colour in turn, as the run shows them.
        const QColor blink[] = {QColor(255, 0, 0), QColor(128, 64, 0)};
        int painted = 0;
        PaintCounter counter(label, &painted);
        for (const QString& text : texts) {
            for (const QColor& color : blink) {
                const int before = painted;
                // Has to be worked out before showState changes the label. The row "whole texts"
                // begins with "Tarvix ist bereit" in red, which the label shows already; no
                // repaint is due then, and waiting for one would time out.
                const bool change = text != label->text() || color != label->color();
                label->showState(text, color, false);
                if (change) QVERIFY(QTest::qWaitFor([&] { return painted > before; }, 5000));
                // Lets events that are still queued run before the pixels are read.
                QApplication::processEvents();
                // Reads what stands in the window instead of calling grab(), which would paint the
                // label afresh and hide leftovers of an earlier text. The fixed format drops the
                // alpha channel, which says nothing about what is seen.
                const QImage shown = main()
                                         ->screen()
                                         ->grabWindow(main()->winId(), at.x(), at.y(), label->width(), label->height())
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
                QCOMPARE(shown, drawTextLook(*label, shown, text, color, false, true));
            }
        }
    }

    // A second of a countdown repaints the text's box, not the whole line.
    void aCountdownsSecondRepaintsOnlyTheTextsBox() {
        auto* label = static_cast<qt::LabelWidget*>(control("Label5"));
        label->showState("Countdown: 00:09:59", QColor(255, 0, 0), false);
        int painted = 0;
        QRect region;
        PaintCounter counter(label, &painted, &region);
        // The paint for the first text must be over before the counters are reset, or its larger
        // region would count towards the second.
        QVERIFY(QTest::qWaitFor([&] { return painted > 0; }, 5000));
        painted = 0;
        region = {};
        // Only the last digit differs from the text before, the usual step of a running countdown.
        label->showState("Countdown: 00:09:58", QColor(255, 0, 0), false);
        QVERIFY(QTest::qWaitFor([&] { return painted > 0; }, 5000));
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance("Countdown: 00:09:58");
        // The text starts at the label's left edge, so its width is also its right end; 8 pixels
        // are allowed for the margin. A repaint of the whole label, 209 wide, would reach x = 208.
        QVERIFY2(region.right() < textWidth + 8, qPrintable(QString("repainted up to x = %1").arg(region.right())));
    }

    // The shaped line is kept while only digits change, and shaped anew for
    // anything else that moves a glyph.
    void theStatusLineIsShapedAnewOnlyWhenMoreThanDigitsChange_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("underline");
        // Points added to the label's font between the two texts; 0 leaves the font alone.
        QTest::addColumn<int>("pointSizeChange");
        // Whether the second text must cause a new shaping.
        QTest::addColumn<bool>("shaped");
        QTest::newRow("one digit") << "Countdown: 00:09:59"
                                   << "Countdown: 00:09:58" << false << 0 << false;
        QTest::newRow("every digit") << "Countdown: 00:10:00"
                                     << "Countdown: 23:59:59" << false << 0 << false;
        QTest::newRow("a clock time's digits") << "Aktion am: 18.12.2026 07:30:00"
                                               << "Aktion am: 01.01.2027 23:59:59" << false << 0 << false;
        // The text stays, and the test itself switches from red to brown, so this row isolates the
        // colour.
        QTest::newRow("colour only") << "Countdown: 00:09:59"
                                     << "Countdown: 00:09:59" << false << 0 << false;
        QTest::newRow("longer") << "Countdown: 00:09:59"
                                << "Countdown: 100:09:59" << false << 0 << true;
        QTest::newRow("shorter") << "Countdown: 00:09:59"
                                 << "Countdown: 0:09:59" << false << 0 << true;
        // Equal length is not enough to keep the line: a colon and a full stop can differ in width
        // and would move what follows.
        QTest::newRow("a non-digit, same length") << "Countdown: 00:09:59"
                                                  << "Countdown: 00.09.59" << false << 0 << true;
        QTest::newRow("a digit becomes a letter") << "Countdown: 00:09:59"
                                                  << "Countdown: 00:09:5x" << false << 0 << true;
        QTest::newRow("a letter becomes a digit") << "Aktion gestoppt."
                                                  << "Aktion gestopp1." << false << 0 << true;
        QTest::newRow("no digits before") << "Aktion wird gestartet"
                                          << "Countdown: 00:09:59" << false << 0 << true;
        // Digits alone would keep the line, so the shaping expected here is owed to the underline;
        // the font row below works the same way.
        QTest::newRow("underlined") << "Countdown: 00:09:59"
                                    << "Countdown: 00:09:58" << true << 0 << true;
        QTest::newRow("the font") << "Countdown: 00:09:59"
                                  << "Countdown: 00:09:58" << false << 2 << true;
    }
    void theStatusLineIsShapedAnewOnlyWhenMoreThanDigitsChange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, underline);
        QFETCH(int, pointSizeChange);
        QFETCH(bool, shaped);
        auto* label = static_cast<qt::LabelWidget*>(control("Label5"));
        const QColor red(255, 0, 0), brown(128, 64, 0);
        label->showState(from, red, false);
        (void)label->grab();
        // Taken after a grab, so that the shaping for the first text is already counted, even if
        // the label puts it off until it paints.
        const int before = label->shapings();
        if (pointSizeChange) {
            QFont f = label->font();
            f.setPointSizeF(f.pointSizeF() + pointSizeChange);
            label->setFont(f);
        }
        label->showState(to, brown, underline);
        const QImage shown = label->grab().toImage();
        // Read after the second grab for the same reason. It tells whether shaping happened, not
        // how often.
        QCOMPARE(label->shapings() > before, shaped);
        QCOMPARE(shown, drawTextLook(*label, shown, to, brown, underline, true));
        // Digits swapped after that are drawn right too.
        const QString next = QString(to).replace('5', '6');
        // "Countdown: 00:09:58" becomes "Countdown: 00:09:68"; it need not be a valid time. This
        // tries the digit swap on a line that has just been shaped anew or reused. A text without
        // a 5 changes just its colour.
        label->showState(next, red, underline);
        const QImage again = label->grab().toImage();
        QCOMPARE(again, drawTextLook(*label, again, next, red, underline, true));
    }

    void tabVisitsTheUsableControlsInTabOrderAndOnlyTheSelectedOptionButton() {
        QCOMPARE(QApplication::focusWidget(), control("Command1"));
        // The order follows the tab order and not the places on screen. cmd_stop and the clock
        // time's fields are missing because they are disabled, opt(1) because Tab enters an option
        // group at its selected button. The last entry shows that the round closes.
        const QList<QWidget*> expected{control("vsMin"),
                                       control("vsStd"),
                                       control("txtStd"),
                                       control("txtMin"),
                                       control("vsSek"),
                                       control("txtSek"),
                                       control("cmd_start"),
                                       control("cmbmodus"),
                                       control("opt", 0),
                                       control("Command1")};
        for (QWidget* next : expected) {
            key(main(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next->objectName());
        }
    }

    // No focus is set first: the info button has it when the window opens, so this also depends on
    // the start of the tab order.
    void spaceOnTheFocusedInfoButtonOpensTheAboutWindow() {
        key(main(), Qt::Key_Space);
        QVERIFY(p_->app().loaded(WindowId::About));
        QVERIFY(p_->window(WindowId::About)->isVisible());
    }

    void arrowKeysSelectWithinTheOptionGroup() {
        // Focus goes to the option button directly, since the arrow keys act within the group just
        // while one of its buttons has it.
        control("opt", 0)->setFocus();
        key(main(), Qt::Key_Down);
        // Checks the core's state first and the widget's after it, since a key changes the widget
        // and the core has to be told.
        QVERIFY(p_->state(WindowId::Main, "opt", 1).selected());
        QVERIFY(qobject_cast<QRadioButton*>(control("opt", 1))->isChecked());
        QVERIFY(control("txtStd2")->isEnabled());
        QVERIFY(!control("txtStd")->isEnabled());
        QVERIFY(control("lbl7")->isEnabled());
        // Down has moved the focus to opt(1) along with the selection, so Up leads back from
        // there.
        key(main(), Qt::Key_Up);
        QVERIFY(p_->state(WindowId::Main, "opt", 0).selected());
        QVERIFY(control("txtStd")->isEnabled());
    }

    void enterAndEscapePressNothingOnTheMainWindow() {
        // A text box is focused so that Enter could reach just a default button, and Escape just a
        // cancel button, if the window had one.
        control("txtMin")->setFocus();
        key(main(), Qt::Key_Return);
        key(main(), Qt::Key_Escape);
        QVERIFY(p_->state(WindowId::Main, "cmd_start").enabled());
        // Timer1 runs during a countdown, so its being off shows that Enter did not start one.
        QVERIFY(!p_->state(WindowId::Main, "Timer1").enabled());
        QVERIFY(main()->isVisible());
        QCOMPARE(p_->state(WindowId::Main, "txtMin").text(), std::string("00"));
    }
};

namespace {
// Constructing this object registers the suite under its name, so no other line in this code has
// to call it.
const RegisterSuite<MainWindowTest> registered("MainWindow");
}

}  // namespace tarvix::test

#include "main_window_test.moc"
