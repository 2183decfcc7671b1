/*
 * Reckons window rectangles with integer arithmetic alone: a starting place from the screen's
 * origin, then a shift, axis by axis, that leaves the size as it is.
 */
#include "placement.hpp"

#include <algorithm>

namespace tarvix {
namespace {

int clampInto(int at, int size, int start, int room) {
    // With start 0, room 400 and size 500 this gives at most -100, which the max below brings back
    // to 0.
    at = std::min(at, start + room - size);
    return std::max(at, start);
}

}  // namespace

ScreenRect wantedPlace(
    Placement placement, int fixedLeft, int fixedTop, int width, int height, const ScreenRect& screen) {
    if (placement == Placement::Fixed) return {screen.left + fixedLeft, screen.top + fixedTop, width, height};
    return {screen.left + (screen.width - width) / 2, screen.top + (screen.height - height) / 2, width, height};
}

ScreenRect keepInside(const ScreenRect& window, const ScreenRect& available) {
    return {clampInto(window.left, window.width, available.left, available.width),
            clampInto(window.top, window.height, available.top, available.height),
            window.width,
            window.height};
}

}  // namespace tarvix
