// The conversions every control goes through: twips to pixels, the layout's
// texts, fonts and colours to Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <string_view>

#include "layout.hpp"

namespace tarvix::qt {

// Twips to device-independent pixels: fifteen twips are one pixel at scale 1,
// and Qt's own scaling takes it from there on a high-dpi screen.
int pixels(int twips);
QRect pixelRect(const TwipsRect& r);

QString qs(std::string_view utf8);

// The layout's font, or a free one of the same size and weight where the
// named face is not installed.
QFont qtFont(const Font& font);
// An RGB colour, or a system colour as the palette's nearest role.
QColor qtColor(Color color, const QPalette& palette);

}  // namespace tarvix::qt
