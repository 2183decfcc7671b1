/*
 * Turns the core's lengths, fonts and colours into Qt's. Twips become pixels at 96 per inch; a
 * font lists its own face first and then its substitutes; a colour is either a system index looked
 * up in the palette or packed RGB.
 */
#include "convert.hpp"

#include <cmath>

namespace tarvix::qt {
namespace {

// The system colours the layout names, by their Windows index, as palette
// roles of the desktop's own colour scheme.
struct SystemColor {
    unsigned index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
constexpr SystemColor kSystemColors[] = {
    {kSysInactiveCaption & 0xFFu, QPalette::Inactive, QPalette::Mid},
};

}  // namespace

int pixels(int twips) {
    // Rounds to the nearest pixel: 100 twips are 6.67, so 7.
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect pixelRect(const TwipsRect& r) {
    return {pixels(r.left), pixels(r.top), pixels(r.width), pixels(r.height)};
}

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont qtFont(const Font& font) {
    QFont f;
    QStringList families{qs(font.face)};
    for (std::string_view face : fontSubstitutes(font.face)) families += qs(face);
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(font.centiPoints / 100.0);
    f.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    return f;
}

QColor qtColor(Color color, const QPalette& palette) {
    if (isSystemColor(color)) {
        for (const SystemColor& s : kSystemColors)
            if (s.index == (color & 0xFFu)) return palette.color(s.group, s.role);
        // A system index missing from the table falls back to the text colour.
        return palette.color(QPalette::WindowText);
    }
    // Red sits in the lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(static_cast<int>(color & 0xFFu),
                  static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

}  // namespace tarvix::qt
