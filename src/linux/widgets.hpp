// The widgets of the control kinds that Qt has no exact counterpart for. They
// report what the user did; they keep no state of the program.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPalette>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "control.hpp"
#include "convert.hpp"
#include "layout.hpp"

class QKeyEvent;

namespace tarvix::qt {

// An opaque, left-aligned text that wraps at blanks, drawn in the colour and
// underline the core gives it, or in the palette's disabled text colour. The
// text is laid out once and drawn from there, so that a blink, which changes
// only the colour, does not lay it out and shape it again. A change of digits
// alone (a countdown's second) keeps the shaped line too: the font's digits
// share one width, so only their glyphs are swapped. Only the text's box is
// repainted for a change of text or colour.
class LabelWidget : public QWidget {
    Q_OBJECT
public:
    explicit LabelWidget(QWidget* parent);
    // Shows the state; repaints only when something changed.
    void showState(const QString& text, std::optional<QColor> color, bool underline);
    const QString& text() const { return text_; }
    std::optional<QColor> color() const { return color_; }
    bool underlined() const { return underline_; }
    // How often the text was laid out and shaped so far.
    int shapings() const { return shapings_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines as QPainter::drawText lays out a word-wrapped text from the
    // top left of a rectangle.
    void layOut();
    // The glyph runs of the laid out text, and where its digits are in them;
    // digits stay swappable when every one is a single glyph of one font
    // whose ten digits share one advance.
    void findDigits();
    // Swaps the digits' glyphs for those of `text`; false when it differs from
    // the laid out text by more than digits.
    bool swapDigits(const QString& text);
    // The part of the widget the text's pixels fall in.
    QRect textBox() const;

    QString text_;
    std::optional<QColor> color_;
    bool underline_ = false;
    bool pressed_ = false;
    QTextLayout layout_;
    bool laidOut_ = false;
    int shapings_ = 0;
    struct DigitGlyph {
        qsizetype at;  // in the text
        qsizetype run;
        qsizetype glyph;
    };
    QList<QGlyphRun> runs_;
    std::vector<DigitGlyph> digits_;
    std::array<quint32, 10> digitGlyphs_{};
    bool digitsSwappable_ = false;
    QRect box_;
};

// A frame around a group of controls, with its caption on the top edge over
// the frame's line; the inside is the window's own colour. It takes no focus.
class FrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit FrameWidget(QWidget* parent);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

// A solid line of one pixel between two points of the window; the mouse goes
// through it to whatever lies below.
class LineWidget : public QWidget {
    Q_OBJECT
public:
    LineWidget(QWidget* parent, const TwipsLine& line, QColor color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLine line_;
    QColor color_;
};

// A one-line text box whose typed characters each pass a filter first, as the
// characters of a key press do on Windows: the filter returns the character
// to use, 0 to drop it. Keys that make no character (Delete, the arrows),
// pasting and the edit menu do not pass it.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);
    std::function<std::int16_t(std::int16_t)> keyFilter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString filtered(const QString& typed);
};

// The characters a key press types, as Windows turns them into character
// codes: Ctrl with a letter is the control code, Backspace 8. Empty for keys
// that type nothing and for the window's own keys (Enter, Escape, Tab).
QString typedCharacters(const QKeyEvent& event);

// A vertical scroll bar used as an up/down control: position 0 at the upper
// arrow. It reports the user's arrows and thumb; the position it shows is the
// core's.
class Spinner : public QScrollBar {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent);
    std::function<void(SpinAction, int)> onSpin;
    // The core's thumb position, unless the user is dragging the thumb.
    void showPosition(int position);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void onAction(int action);
    int wheelRest_ = 0;
};

}  // namespace tarvix::qt
