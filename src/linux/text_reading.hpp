// The text of a one-line control as assistive technology reads it: whole,
// by characters, by words or as one line, at, before and after any offset.
// Qt 6.4's own reading of a line edit's words can loop for ever at the end
// of the text; this one walks the text once and answers every offset,
// also those outside the text.
#pragma once

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QString>

namespace tarvix::qt {

enum class Around { Before, At, After };

// The piece of text of that kind around the offset (-1: the end, -2: the
// cursor), with its start and end; empty, both at the offset, where there is
// none, and -1 for an offset outside the text.
QString textAround(const QString& text,
                   int cursor,
                   int offset,
                   QAccessible::TextBoundaryType boundary,
                   Around where,
                   int* start,
                   int* end);

// A text interface for a control whose text is one line: it reads the text
// the control shows; the cursor and selection are none unless a subclass
// has them.
class ReadableText : public QAccessibleTextInterface {
public:
    virtual QString shownText() const = 0;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset,
                             QAccessible::TextBoundaryType boundary,
                             int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset,
                            QAccessible::TextBoundaryType boundary,
                            int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset,
                         QAccessible::TextBoundaryType boundary,
                         int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

}  // namespace tarvix::qt
