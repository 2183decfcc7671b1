// Where a window goes on the screen when it is first shown: centred on the
// screen or at its fixed place, then moved into the area the desktop leaves
// free (panels and docks excluded). A window larger than that area keeps its
// top-left corner in it, so that its title bar and first controls stay in
// reach. Units are the shell's pixels.
#pragma once

#include "layout.hpp"

namespace tarvix {

struct ScreenRect {
    int left, top, width, height;
    bool operator==(const ScreenRect&) const = default;
};

// The window's own place: centred on the screen, or fixedLeft/fixedTop from
// the screen's top-left corner for Placement::Fixed.
ScreenRect wantedPlace(
    Placement placement, int fixedLeft, int fixedTop, int width, int height, const ScreenRect& screen);
// The rectangle moved into `available`: the far edges first, then the near
// ones, which win where the window is the larger.
ScreenRect keepInside(const ScreenRect& window, const ScreenRect& available);

}  // namespace tarvix
