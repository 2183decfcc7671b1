// The windows at 96, 144 and 192 dpi with the fonts of the test's prefix, as
// the system moves them to a screen of that dpi: the clock row's colons and
// "Uhr" show in the gaps between the clock-time fields that cover the rest of
// it, the status line stays bold, and the About logo is scaled smoothly, not
// pixel by pixel.
#include <windows.h>

#include <set>
#include <string>

#include "main_window_fixture.hpp"

namespace tarvix::test {
namespace {

void moveToDpi(HWND window, UINT dpi) {
    if (dpi == 96) return;
    RECT r;
    GetWindowRect(window, &r);
    r.right = r.left + MulDiv(r.right - r.left, static_cast<int>(dpi), 96);
    r.bottom = r.top + MulDiv(r.bottom - r.top, static_cast<int>(dpi), 96);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
}

// A control's rectangle in another window's client coordinates.
RECT rectIn(HWND control, HWND in) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int distance(COLORREF c) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return std::abs(GetRValue(c) - GetRValue(face)) + std::abs(GetGValue(c) - GetGValue(face)) +
           std::abs(GetBValue(c) - GetBValue(face));
}
bool ink(COLORREF c) {
    return distance(c) > 60;
}

// The columns [from, to) of a picture that hold ink: first and last, or -1.
std::pair<int, int> inkColumns(const Pixels& p, int from, int to) {
    std::pair<int, int> found{-1, -1};
    for (int x = std::max(0, from); x < std::min(p.width, to); ++x)
        for (int y = 0; y < p.height; ++y)
            if (ink(p.at(x, y))) {
                if (found.first < 0) found.first = x;
                found.second = x;
                break;
            }
    return found;
}

// How much ink a text drawn in red on the face colour takes in a font: the
// sum of every pixel's distance from the face, so that smoothed edges count
// for what they show.
long inkOf(HFONT font, const wchar_t* text) {
    const win::WindowDc screen(nullptr);
    const win::MemoryDc mem(CreateCompatibleDC(screen.get()));
    const win::UniqueBitmap bmp(CreateCompatibleBitmap(screen.get(), 400, 80));
    const win::Selected b(mem.get(), bmp.get());
    const win::Selected f(mem.get(), font);
    RECT all{0, 0, 400, 80};
    FillRect(mem.get(), &all, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(mem.get(), TRANSPARENT);
    SetTextColor(mem.get(), RGB(255, 0, 0));
    TextOutW(mem.get(), 0, 0, text, lstrlenW(text));
    long n = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x) n += distance(GetPixel(mem.get(), x, y));
    return n;
}

class AtDpi : public MainWindowOnScreen, public ::testing::WithParamInterface<UINT> {
protected:
    void SetUp() override {
        MainWindowOnScreen::SetUp();
        moveToDpi(main, GetParam());
    }
};

TEST_P(AtDpi, TheClockRowShowsBothColonsAndUhrInTheGapsBetweenItsFields) {
    HWND row = at("lbl7");
    const Pixels p = capture(row);
    const int gaps[][2] = {
        {static_cast<int>(rectIn(at("vsStd2"), row).right), static_cast<int>(rectIn(at("txtMin2"), row).left)},
        {static_cast<int>(rectIn(at("vsMin2"), row).right), static_cast<int>(rectIn(at("txtSek2"), row).left)},
        {static_cast<int>(rectIn(at("vsSek2"), row).right), p.width},
    };
    EXPECT_GE(inkColumns(p, gaps[0][0], gaps[0][1]).first, 0) << "the first colon";
    EXPECT_GE(inkColumns(p, gaps[1][0], gaps[1][1]).first, 0) << "the second colon";
    const auto uhr = inkColumns(p, gaps[2][0], gaps[2][1]);
    ASSERT_GE(uhr.first, 0) << "Uhr";
    // All three letters, and none cut off at the label's edge.
    const win::WindowDc dc(row);
    const win::Selected font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(row, WM_GETFONT, 0, 0)));
    SIZE letters{};
    GetTextExtentPoint32W(dc.get(), L"Uhr", 3, &letters);
    EXPECT_GE(uhr.second - uhr.first + 1, letters.cx * 3 / 4);
    EXPECT_LT(uhr.second, p.width - 1);
}

TEST_P(AtDpi, TheStatusLineIsDrawnInARealBoldOfItsSize) {
    HWND status = at("Label5");
    const auto bold = reinterpret_cast<HFONT>(SendMessageW(status, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    ASSERT_TRUE(GetObjectW(bold, sizeof lf, &lf));
    {
        const win::WindowDc dc(status);
        const win::Selected selected(dc.get(), bold);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc.get(), &tm);
        EXPECT_GE(tm.tmWeight, FW_BOLD);
        // The height asked for, not the one size a bitmap face has.
        EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -lf.lfHeight, 1);
    }
    lf.lfWeight = FW_NORMAL;
    const win::UniqueFont regular(CreateFontIndirectW(&lf));
    const long shown = inkOf(bold, L"Tarvix ist bereit");
    const long plain = inkOf(regular.get(), L"Tarvix ist bereit");
    EXPECT_GT(shown, plain * 6 / 5) << "bold has visibly heavier strokes";
    EXPECT_TRUE(capture(status).contains(RGB(255, 0, 0)));
}

// Repeated pixels show only the colours of the picture itself; a smooth
// scaling blends neighbours into colours of their own.
TEST_P(AtDpi, TheAboutLogoIsScaledSmoothly) {
    click(at("Command1"));
    HWND about = program.window(WindowId::About);
    ASSERT_TRUE(about);
    const Pixels natural = capture(program.control(WindowId::About, "picIcon"));
    const std::set<COLORREF> own(natural.colors.begin(), natural.colors.end());
    moveToDpi(about, GetParam());
    const Pixels logo = capture(program.control(WindowId::About, "picIcon"));
    EXPECT_GT(logo.distinctColors(), 20u) << "the logo is drawn";
    if (GetParam() == 96) return;
    std::size_t blended = 0;
    for (COLORREF c : logo.colors) blended += own.count(c) == 0;
    EXPECT_GT(blended, logo.colors.size() / 4) << blended << " of " << logo.colors.size() << " pixels blended";
}

INSTANTIATE_TEST_SUITE_P(Screens, AtDpi, ::testing::Values(96u, 144u, 192u), [](const auto& info) {
    return std::to_string(info.param) + "dpi";
});

}  // namespace
}  // namespace tarvix::test
