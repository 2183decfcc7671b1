// How a top-level window of the program meets the desktop: its kind (frame,
// title-bar buttons, taskbar), its pictures and icon, and its first place on
// the screen, all read from the window's layout table.
#pragma once

#include <QPixmap>
#include <QString>
#include <Qt>

#include "layout.hpp"

class QWidget;

namespace tarvix::qt {

// The Qt resource of a picture or icon; empty for None.
QString resourceOf(Picture picture);
QString resourceOf(Icon icon);

// Decodes a picture on another thread while it lives, so that the picture is
// ready when its window first paints: the splash's picture while the splash
// is built and the session bus is asked whether the program runs already.
// Made after the application and gone before it, as the decoding thread uses
// the application's plugins.
class PicturePreload {
public:
    explicit PicturePreload(Picture picture);
    ~PicturePreload();
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;
};

// The picture as a pixmap: the one preloaded, waited for if need be, or
// read now. Null for None.
QPixmap pixmapOf(Picture picture);

Qt::WindowFlags windowFlags(const WindowSpec& ws);

// Sizes the window to its client area and places it on the primary screen:
// centred or at its fixed place, and inside the area the desktop leaves free.
void placeOnScreen(QWidget& window, const WindowSpec& ws);

}  // namespace tarvix::qt
