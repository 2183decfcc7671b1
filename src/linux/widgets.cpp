/*
 * Draws the controls of a form and turns raw mouse, key and wheel input into the few events a form
 * knows. LabelWidget shapes its text once in layOut() and, when only digits change, swaps glyphs
 * in the finished runs instead of shaping again. TextBox puts typed and composed characters
 * through keyFilter before QLineEdit sees them. Spinner reports arrows and thumb moves through
 * onSpin, and showPosition() sets the position to show. FrameWidget and LineWidget only paint.
 */
#include "widgets.hpp"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvix::qt {

// --- LabelWidget ---

LabelWidget::LabelWidget(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent() has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

void LabelWidget::showState(const QString& text, std::optional<QColor> color, bool underline) {
    if (text == text_ && color == color_ && underline == underline_) return;
    // Without a valid layout box_ may be out of date, so the whole widget counts as the old area.
    const QRect before = laidOut_ ? box_ : rect();
    // swapDigits() compares with the old text, so it has to run before text_ is assigned. A change
    // of colour alone keeps the layout and only repaints.
    if (underline != underline_ || (text != text_ && !(laidOut_ && swapDigits(text)))) laidOut_ = false;
    text_ = text;
    color_ = color;
    underline_ = underline;
    if (!laidOut_) layOut();
    update(before | box_);
}

void LabelWidget::layOut() {
    QFont f = font();
    f.setUnderline(underline_);
    QString text = text_;
    // Both replacements put one character for one, so an index into the layout's text is also an
    // index into text_; swapDigits() relies on that.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_.clearLayout();
    layout_.setText(text);
    layout_.setFont(QFont(f, this));
    layout_.setCacheEnabled(true);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout_.setTextOption(option);
    // As drawText does: whole pixels apart, leading between lines, and no
    // line below the rectangle's bottom.
    const qreal leading = QFontMetricsF(layout_.font()).leading();
    qreal height = -leading;
    layout_.beginLayout();
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max<qreal>(0, width()));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (height >= this->height()) break;
    }
    layout_.endLayout();
    laidOut_ = true;
    ++shapings_;
    findDigits();
    box_ = textBox();
}

// Finds the glyph of every digit and decides whether digits may be exchanged without shaping
// again. Any doubt returns early with digitsSwappable_ still false, and the label is then drawn by
// its layout and shaped anew at each change of text.
void LabelWidget::findDigits() {
    runs_ = layout_.glyphRuns();
    digits_.clear();
    digitsSwappable_ = false;
    // An underline is drawn by the layout; the glyphs alone would lose it.
    if (underline_) return;
    const QString& text = layout_.text();
    QRawFont font;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isDigit(text[at])) continue;
        const QList<QGlyphRun> own = layout_.glyphRuns(static_cast<int>(at), 1);
        // A digit that shares its glyph with a neighbour, or needs several, cannot be exchanged
        // alone.
        if (own.size() != 1 || own[0].glyphIndexes().size() != 1) return;
        // digitGlyphs_ holds the glyphs of one font, so all digits must use the same one.
        if (font.isValid() && own[0].rawFont() != font) return;
        font = own[0].rawFont();
        const quint32 glyph = own[0].glyphIndexes()[0];
        const QPointF position = own[0].positions()[0];
        bool found = false;
        for (qsizetype r = 0; r < runs_.size() && !found; ++r) {
            if (runs_[r].rawFont() != font) continue;
            const QList<quint32> glyphs = runs_[r].glyphIndexes();
            const QList<QPointF> positions = runs_[r].positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                // The same digit may occur several times in a run; its position tells which glyph
                // is meant.
                if (glyphs[g] != glyph || positions[g] != position) continue;
                digits_.push_back({at, r, g});
                found = true;
                break;
            }
        }
        if (!found) return;
    }
    if (digits_.empty()) return;
    const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("0123456789"));
    // Glyph 0 stands for a character the font lacks.
    if (glyphs.size() != 10 || glyphs.contains(0)) return;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    // Digits of unequal width would move everything after them: a 1 narrower than the 8 it
    // replaces would leave a gap.
    if (std::any_of(advances.begin(), advances.end(), [&](const QPointF& a) { return a != advances[0]; })) return;
    for (const DigitGlyph& d : digits_) {
        // The shaper drew the digit as it is, without a ligature or a pair's
        // kerning against the glyphs beside it.
        const QList<quint32> run = runs_[d.run].glyphIndexes();
        const QList<QPointF> positions = runs_[d.run].positions();
        if (run[d.glyph] != glyphs[text[d.at].digitValue()]) return;
        const qreal x = positions[d.glyph].x(), y = positions[d.glyph].y();
        // The next glyph on the line must begin exactly one advance on. With an advance of 8 and
        // the digit at 16 that is 24; at 23.5 the pair is kerned, and another digit might need
        // other spacing.
        if (d.glyph + 1 < run.size() && positions[d.glyph + 1].y() == y &&
            positions[d.glyph + 1].x() - x != advances[0].x())
            return;
        if (d.glyph > 0 && positions[d.glyph - 1].y() == y &&
            x - positions[d.glyph - 1].x() != font.advancesForGlyphIndexes({run[d.glyph - 1]})[0].x())
            return;
    }
    std::copy(glyphs.begin(), glyphs.end(), digitGlyphs_.begin());
    digitsSwappable_ = true;
}

// Puts the new digits into runs_ and returns true, or returns false, with nothing changed, when
// the text must be shaped again. "12:34" to "12:35" exchanges one glyph; "9:59" to "10:00" differs
// in length and is refused.
bool LabelWidget::swapDigits(const QString& text) {
    if (!digitsSwappable_ || text.size() != text_.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != text_[i] && !(isDigit(text[i]) && isDigit(text_[i]))) return false;
    // Each run's glyphs copied and set once, however many of its digits change.
    QList<quint32> glyphs;
    // One past the last run means that no run is held yet, so nothing is written back before the
    // first digit.
    qsizetype run = runs_.size();
    for (const DigitGlyph& d : digits_) {
        if (text[d.at] == text_[d.at]) continue;
        if (d.run != run) {
            if (run < runs_.size()) runs_[run].setGlyphIndexes(glyphs);
            run = d.run;
            glyphs = runs_[run].glyphIndexes();
        }
        glyphs[d.glyph] = digitGlyphs_[static_cast<std::size_t>(text[d.at].digitValue())];
    }
    // The loop writes a run back only on moving to another, so the last one is still due.
    if (run < runs_.size()) runs_[run].setGlyphIndexes(glyphs);
    return true;
}

QRect LabelWidget::textBox() const {
    // The underline's own extent is not worked out; the whole widget is repainted instead.
    if (underline_) return rect();
    QRectF box;
    for (int i = 0; i < layout_.lineCount(); ++i) box |= layout_.lineAt(i).naturalTextRect();
    for (const QGlyphRun& run : runs_) box |= run.boundingRect();
    // Whichever digit takes a digit's place.
    if (digitsSwappable_) {
        // digitsSwappable_ is set only when digits_ has an entry, so front() exists. Because the
        // box has room for the ink of all ten digits at each place, it still holds after a swap,
        // which does not compute it again.
        const QRawFont font = runs_[digits_.front().run].rawFont();
        QRectF ink;
        for (quint32 glyph : digitGlyphs_) ink |= font.boundingRect(glyph);
        for (const DigitGlyph& d : digits_) box |= ink.translated(runs_[d.run].positions()[d.glyph]);
    }
    // One pixel to spare on each side for soft glyph edges, but never beyond the widget.
    return box.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!laidOut_) layOut();
    // Disabled text as the desktop's own labels draw it.
    if (!isEnabled())
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    else
        p.setPen(color_.value_or(palette().color(QPalette::WindowText)));
    // No clip of its own: the widget's paint is clipped to its rectangle
    // already, and a second clip makes every glyph's blit dearer.
    if (digitsSwappable_) {
        // After a swap only runs_ has the current digits; layout_ still holds the text it was
        // shaped from.
        for (const QGlyphRun& run : runs_) p.drawGlyphRun(QPointF(0, 0), run);
    } else {
        layout_.draw(&p, QPointF(0, 0));
    }
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
    // The lines wrap at the width and stop at the height, so either change needs a new layout,
    // made at the next paint or change of state.
    laidOut_ = false;
    QWidget::resizeEvent(event);
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, as it would ignore the press and the release would then go to
    // the parent. Pressing another button while the left one is held clears pressed_, so that
    // click is given up.
    pressed_ = event->button() == Qt::LeftButton;
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit clicked();
}

void LabelWidget::changeEvent(QEvent* event) {
    // Being enabled changes only the colour, so the layout stays.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) laidOut_ = false;
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

// --- FrameWidget ---

FrameWidget::FrameWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    update();
}

void FrameWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics metrics(font());
    // An etched line, as the classic group box draws it, through the middle
    // of the caption.
    const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    if (title_.isEmpty()) return;
    const int inset = metrics.averageCharWidth();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QRect text = metrics.boundingRect(QRect(inset + 2, 0, width(), metrics.height()), flags, title_);
    // Wipes the line behind the caption, with two pixels to spare at each end; hence the caption
    // starts at inset + 2.
    p.fillRect(text.adjusted(-2, 0, 2, 0), palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, flags, title_);
}

// --- LineWidget ---

LineWidget::LineWidget(QWidget* parent, const TwipsLine& line, QColor color) : QWidget(parent), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint a(pixels(line.x1), pixels(line.y1));
    const QPoint b(pixels(line.x2), pixels(line.y2));
    // A QRect made of two points includes both, so a level line from (10,5) to (60,5) gets a
    // widget 51 by 1, not one without height. In it the line runs from 0 to 50 and is painted up
    // to 49.
    const QRect bounds = QRect(a, b).normalized();
    setGeometry(bounds);
    line_ = QLine(a - bounds.topLeft(), b - bounds.topLeft());
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(color_, 1));
    // The end point itself is not drawn, as with the line the design shows.
    if (line_.dy() == 0)
        p.drawLine(line_.p1(), line_.p2() - QPoint(line_.dx() > 0 ? 1 : -1, 0));
    else
        p.drawLine(line_);
}

// --- TextBox ---

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

// The characters a key press types, control characters included: Ctrl+A gives 1, Ctrl+C 3,
// Backspace 8 and Ctrl+Backspace 127. Empty means that the key types nothing and no filter is
// asked.
QString typedCharacters(const QKeyEvent& event) {
    const auto mods = event.modifiers();
    const int key = event.key();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        // X11 gives Delete the DEL character as its text; it types none.
        case Qt::Key_Delete:
            return {};
        case Qt::Key_Backspace:
            return QString(QChar(mods & Qt::ControlModifier ? 127 : 8));
        default:
            break;
    }
    if (mods & Qt::ControlModifier) {
        if (mods & Qt::AltModifier) return {};
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(key - Qt::Key_A + 1));
        return {};
    }
    // Alt with a key is an access key, not a character.
    if (mods & Qt::AltModifier) return {};
    return event.text();
}

// Passes each UTF-16 unit through keyFilter: 0 drops it, another result takes its place, and
// without a filter it stays. Units above 0x7FFF go in as negative numbers, 0xFF21 as -223, and the
// cast back restores them.
QString TextBox::filtered(const QString& typed) {
    QString kept;
    for (QChar c : typed) {
        const auto code = static_cast<std::int16_t>(c.unicode());
        const std::int16_t result = keyFilter ? keyFilter(code) : code;
        if (result != 0) kept += QChar(static_cast<char16_t>(result));
    }
    return kept;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = typedCharacters(*event);
    if (typed.isEmpty()) {
        // Alt with a key types nothing here; it goes on to the window.
        if (event->modifiers() & Qt::AltModifier && !event->text().isEmpty()) {
            event->ignore();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString kept = filtered(typed);
    // An unchanged key goes on as the original event, so that Ctrl+C still copies; a filter that
    // turns 3 into 0 stops the copying as well.
    if (kept == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even when nothing is kept, or the refused key would go on to the parent.
    event->accept();
    if (kept.isEmpty()) return;
    // No key code and no modifiers, so that QLineEdit inserts the text and does not take the event
    // for a shortcut.
    QKeyEvent replaced(event->type(), Qt::Key_unknown, Qt::NoModifier, kept);
    QLineEdit::keyPressEvent(&replaced);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    // Text an input method composes arrives as characters typed, too.
    const QString typed = event->commitString();
    const QString kept = typed.isEmpty() ? typed : filtered(typed);
    if (kept == typed) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The text still being composed passes unfiltered. The event is sent on even with nothing
    // kept, so that the composing display and the range to replace stay as the input method wants
    // them.
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&replaced);
}

// --- Spinner ---

Spinner::Spinner(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setSingleStep(1);
    setPageStep(1);
    // The value changes once the thumb is let go, not while it is dragged.
    setTracking(false);
    // Qt sends this signal when sliderPosition() has moved but value() has not yet followed, which
    // is why onAction() reads the former.
    connect(this, &QAbstractSlider::actionTriggered, this, &Spinner::onAction);
}

void Spinner::showPosition(int position) {
    if (isSliderDown()) return;
    // Both are compared: during an action value() may already be right while sliderPosition() has
    // run ahead, and setValue() brings it back.
    if (value() != position || sliderPosition() != position) setValue(position);
}

void Spinner::onAction(int action) {
    if (!onSpin) return;
    switch (action) {
        case SliderSingleStepSub:
        case SliderPageStepSub:
            onSpin(SpinAction::UpperArrow, 0);
            break;
        case SliderSingleStepAdd:
        case SliderPageStepAdd:
            onSpin(SpinAction::LowerArrow, 0);
            break;
        case SliderToMinimum:
            // A jump to an end is reported as a thumb move there; only Thumb carries a position,
            // the arrows pass 0.
            onSpin(SpinAction::Thumb, minimum());
            break;
        case SliderToMaximum:
            onSpin(SpinAction::Thumb, maximum());
            break;
        case SliderMove:
            // The thumb let go; while it is held nothing changes.
            if (!isSliderDown()) onSpin(SpinAction::Thumb, sliderPosition());
            break;
        default:
            break;
    }
}

void Spinner::wheelEvent(QWheelEvent* event) {
    // One notch of the wheel is one arrow: up is the upper arrow.
    wheelRest_ += event->angleDelta().y();
    event->accept();
    // Fine wheels send parts of a notch, which add up: three turns of 50 make 150, one arrow with
    // 30 left over. A single -240 gives two lower arrows.
    while (onSpin && std::abs(wheelRest_) >= 120) {
        const bool up = wheelRest_ > 0;
        // Taken off before the call, so that the rest is already right if onSpin leads to another
        // wheel event.
        wheelRest_ += up ? -120 : 120;
        onSpin(up ? SpinAction::UpperArrow : SpinAction::LowerArrow, 0);
    }
}

}  // namespace tarvix::qt
