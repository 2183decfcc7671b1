#include "text_reading.hpp"

#include <algorithm>
#include <vector>

namespace tarvix::qt {
namespace {

bool inWord(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// Where the pieces of that kind begin, and the end of the text: characters,
// runs of word and of other characters, or the one line.
std::vector<int> boundaries(const QString& text, QAccessible::TextBoundaryType boundary) {
    const int n = static_cast<int>(text.size());
    std::vector<int> at{0};
    if (n == 0) return at;
    for (int i = 1; i < n; ++i) {
        switch (boundary) {
            case QAccessible::CharBoundary:
                if (!(text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())) at.push_back(i);
                break;
            case QAccessible::WordBoundary:
                if (inWord(text[i]) != inWord(text[i - 1])) at.push_back(i);
                break;
            default:  // sentence, paragraph, line, none: the field is one line
                break;
        }
    }
    at.push_back(n);
    return at;
}

}  // namespace

QString textAround(const QString& text,
                   int cursor,
                   int offset,
                   QAccessible::TextBoundaryType boundary,
                   Around where,
                   int* start,
                   int* end) {
    const int n = static_cast<int>(text.size());
    if (offset == -1) offset = n;
    if (offset == -2) offset = std::clamp(cursor, 0, n);
    if (offset < 0 || offset > n) {
        *start = *end = -1;
        return {};
    }
    const std::vector<int> at = boundaries(text, boundary);
    const int pieces = static_cast<int>(at.size()) - 1;
    // The piece the offset lies in; at the end of the text, a character is
    // none, a word or line the last one, which a reader has just passed.
    int piece = static_cast<int>(std::upper_bound(at.begin(), at.end(), offset) - at.begin()) - 1;
    if (offset == n) piece = boundary == QAccessible::CharBoundary ? pieces : pieces - 1;
    if (where == Around::Before) --piece;
    if (where == Around::After) ++piece;
    if (piece < 0 || piece >= pieces) {
        *start = *end = offset;
        return {};
    }
    *start = at[piece];
    *end = at[piece + 1];
    return text.mid(*start, *end - *start);
}

void ReadableText::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

QString ReadableText::text(int startOffset, int endOffset) const {
    const QString t = shownText();
    const int n = static_cast<int>(t.size());
    if (endOffset < 0 || endOffset > n) endOffset = n;
    startOffset = std::clamp(startOffset, 0, endOffset);
    return t.mid(startOffset, endOffset - startOffset);
}

QString ReadableText::textBeforeOffset(int offset,
                                       QAccessible::TextBoundaryType boundary,
                                       int* startOffset,
                                       int* endOffset) const {
    return textAround(shownText(), cursorPosition(), offset, boundary, Around::Before, startOffset, endOffset);
}

QString ReadableText::textAfterOffset(int offset,
                                      QAccessible::TextBoundaryType boundary,
                                      int* startOffset,
                                      int* endOffset) const {
    return textAround(shownText(), cursorPosition(), offset, boundary, Around::After, startOffset, endOffset);
}

QString ReadableText::textAtOffset(int offset,
                                   QAccessible::TextBoundaryType boundary,
                                   int* startOffset,
                                   int* endOffset) const {
    return textAround(shownText(), cursorPosition(), offset, boundary, Around::At, startOffset, endOffset);
}

QString ReadableText::attributes(int, int* startOffset, int* endOffset) const {
    // One run without attributes: the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

}  // namespace tarvix::qt
