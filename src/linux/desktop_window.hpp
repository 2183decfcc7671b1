// How a top-level window of the program meets the desktop: its kind (frame,
// title-bar buttons, taskbar), its pictures and icon, and its first place on
// the screen, all read from the window's layout table.
#pragma once

#include <QString>
#include <Qt>

#include "layout.hpp"

class QWidget;

namespace tarvix::qt {

// The Qt resource of a picture or icon; empty for None.
QString resourceOf(Picture picture);
QString resourceOf(Icon icon);

Qt::WindowFlags windowFlags(const WindowSpec& ws);

// Sizes the window to its client area and places it on the primary screen:
// centred or at its fixed place, and inside the area the desktop leaves free.
void placeOnScreen(QWidget& window, const WindowSpec& ws);

}  // namespace tarvix::qt
