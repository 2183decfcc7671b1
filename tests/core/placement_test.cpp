// Where a window first shows: centred or at its fixed place, and always with
// its top-left corner inside the area the desktop leaves free.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "placement.hpp"

namespace tarvix {
namespace {

// Two areas play a part: the wanted place is worked out from the whole screen, then moved into the
// available part of it. They differ only in the rows with a panel or dock.
TEST(Placement, WindowsStayInsideTheFreeAreaTopLeftFirst) {
    struct Case {
        std::string_view what;
        Placement placement;
        int fixedLeft, fixedTop, width, height;
        ScreenRect screen, available;
        int left, top;
    };
    constexpr ScreenRect desk{0, 0, 1024, 768};
    // 640 x 480 at scale factor 3, in the toolkit's pixels.
    constexpr ScreenRect tiny{0, 0, 213, 160};
    // Centring halves the rest and drops the fraction: (1024 - 282) / 2 = 371, (768 - 291) / 2 =
    // 238. Past the right edge a window moves back, 400 - 382 = 18. Where it is too large, the
    // top-left corner wins: over the dock the centre would be 12 and the right edge would allow
    // 24, yet left is 48 and the window hangs over on the right. On a second screen its own origin
    // is added, 1024 + 156 = 1180.
    const std::vector<Case> cases = {
        {"centred, fits", Placement::CenterScreen, 0, 0, 282, 291, desk, desk, 371, 238},
        {"centred, larger both ways", Placement::CenterScreen, 0, 0, 282, 291, tiny, tiny, 0, 0},
        {"centred, only too tall", Placement::CenterScreen, 0, 0, 600, 500, {0, 0, 640, 480}, {0, 0, 640, 480}, 20, 0},
        {"fixed, fits", Placement::Fixed, 156, 126, 382, 201, desk, desk, 156, 126},
        {"fixed, past right and bottom",
         Placement::Fixed,
         156,
         126,
         382,
         201,
         {0, 0, 400, 300},
         {0, 0, 400, 300},
         18,
         99},
        {"fixed, larger both ways", Placement::Fixed, 156, 126, 382, 201, tiny, tiny, 0, 0},
        {"fixed, under a tall top panel", Placement::Fixed, 156, 126, 382, 201, desk, {0, 150, 1024, 618}, 156, 150},
        {"centred, over a left dock and a top panel",
         Placement::CenterScreen,
         0,
         0,
         1000,
         740,
         desk,
         {48, 32, 976, 736},
         48,
         32},
        {"centred on a second screen",
         Placement::CenterScreen,
         0,
         0,
         282,
         291,
         {1024, 0, 1280, 1024},
         {1024, 0, 1280, 1024},
         1523,
         366},
        {"fixed on a second screen",
         Placement::Fixed,
         156,
         126,
         382,
         201,
         {1024, 0, 1280, 1024},
         {1024, 0, 1280, 1024},
         1180,
         126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected rectangle carries the width and height that went in, so a window too large
        // for the area is moved but not shrunk.
        EXPECT_EQ(
            keepInside(wantedPlace(c.placement, c.fixedLeft, c.fixedTop, c.width, c.height, c.screen), c.available),
            (ScreenRect{c.left, c.top, c.width, c.height}));
    }
}

}  // namespace
}  // namespace tarvix
