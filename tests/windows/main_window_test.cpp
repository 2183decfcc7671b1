// The main window as it opens: frame, places, texts, states, keyboard order,
// fonts, colours, tooltip and cursor.
#include <gtest/gtest.h>

#include "main_window_fixture.hpp"
#include "tarvix_version.h"

namespace tarvix::test {
namespace {

// Reads the opened main window back through plain Win32 calls and window messages, and compares it
// with tables of expected places, texts, states, fonts and tab stops. Tests on this fixture begin
// with the splash already gone. Those that need another clock, a fresh program per case or the
// About window as well build their own Program, and call start before skipSplash. The fake clock
// stands at 08:30, on which the preset hour rests, and the pixel values hold for 96 dpi unless a
// test changes it.
class MainWindow : public MainWindowOnScreen {};

TEST_F(MainWindow, IsAFixedCentredWindowThatCanBeMinimizedButNotMaximized) {
    EXPECT_EQ(textOf(main), L"Tarvix");
    const DWORD style = styleOf(main);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(exStyleOf(main) & WS_EX_TOOLWINDOW) << "it has a taskbar button";
    // A window without an owner that is not a tool window gets its taskbar button.
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);

    RECT frame;
    GetWindowRect(main, &frame);
    // Asks what lies at the middle of the left edge. A window with a sizing border would answer
    // HTLEFT there.
    const LRESULT edge = SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(frame.left, (frame.top + frame.bottom) / 2));
    EXPECT_NE(edge, HTLEFT) << "the border does not resize";

    const SIZE size = clientSize(main);
    EXPECT_EQ(size.cx, 282);
    EXPECT_EQ(size.cy, 291);
    const POINT off = offCentre(main);
    // One pixel of tolerance covers the halving of odd sizes.
    EXPECT_NEAR(off.x, 0, 1);
    EXPECT_NEAR(off.y, 0, 1);

    // The answer is the icon's handle, or null when the window has none set.
    EXPECT_TRUE(SendMessageW(main, WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(SendMessageW(main, WM_GETICON, ICON_SMALL, 0));
}

struct Place {
    const char* name;
    int index;
    RECT pixels;  // in the client area, at 96 dpi
};

TEST_F(MainWindow, PutsEveryControlWhereTheLayoutSaysEvenInsideFrames) {
    // The layout counts in twips, 15 to a pixel at 96 dpi, and adds up through the frames: txtSek
    // at (2520, 480) inside Frame1 at (240, 600) gives (2760, 1080) twips, which is (184, 72)
    // pixels. Right and bottom are written as start plus size. Label6 ends at 243 + 49 = 292,
    // beyond the client width of 282.
    const Place places[] = {
        {"Label1", -1, {24, 8, 24 + 185, 8 + 33}},
        {"Command1", -1, {224, 8, 224 + 41, 8 + 25}},
        {"Frame1", -1, {16, 40, 16 + 249, 40 + 105}},
        {"txtStd", -1, {72, 72, 72 + 33, 72 + 21}},  // on the window, over Frame1
        {"vsStd", -1, {104, 72, 104 + 13, 72 + 20}},
        {"txtSek", -1, {184, 72, 184 + 33, 72 + 21}},  // inside Frame1 at (2520, 480)
        {"opt", 1, {24, 113, 24 + 41, 113 + 17}},
        {"Label5", -1, {32, 224, 32 + 209, 224 + 17}},  // inside Frame3
        {"cmd_stop", -1, {152, 264, 152 + 83, 264 + 23}},
        {"Label6", -1, {243, 272, 243 + 49, 272 + 17}},  // reaches past the right edge
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        RECT r;
        GetWindowRect(at(p.name, p.index), &r);
        // A RECT is taken as two points and converted from screen to client coordinates, so the
        // place does not depend on where the window stands or on which frame is the control's
        // parent.
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.pixels.left);
        EXPECT_EQ(r.top, p.pixels.top);
        EXPECT_EQ(r.right, p.pixels.right);
        EXPECT_EQ(r.bottom, p.pixels.bottom);
    }
    // The drop-down list's closed height comes from its font; its place from the layout.
    RECT list;
    GetWindowRect(at("cmbmodus"), &list);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&list), 2);
    EXPECT_EQ(list.left, 64);
    EXPECT_EQ(list.top, 168);
    EXPECT_EQ(list.right - list.left, 153);
}

TEST_F(MainWindow, ControlsOverAFrameAreFoundByTheMouseAboveIt) {
    // The frame lies under the five window-level controls on its area.
    for (const char* name : {"txtStd", "txtMin", "vsStd", "vsMin", "cmbmodus"}) {
        RECT r;
        GetWindowRect(at(name), &r);
        // Three pixels in from the corner, clear of the control's outer edge. WindowFromPoint goes
        // by stacking order, so a frame lying on top would be found instead of the control.
        POINT inside{r.left + 3, r.top + 3};
        EXPECT_EQ(WindowFromPoint(inside), at(name)) << name;
    }
}

// The index is -1 for a control that stands alone, and picks the member where several share a
// name, as with lbl3 and opt.
struct Shown {
    const char* name;
    int index;
    const wchar_t* text;
    bool enabled;
};

TEST_F(MainWindow, OpensWithTheDesignedTextsAndStatesAndTheNextFullHourPreset) {
    // "In:" is chosen at the start, so the countdown fields are enabled and the row for the clock
    // time is disabled. That row shows 09 because the fake clock says 08:30.
    const Shown shown[] = {
        {"Label1", -1, L".: Tarvix :.", true},
        {"Command1", -1, L"Info", true},
        {"Label6", -1, L"V." TARVIX_VERSION_TEXT, true},
        {"Frame1", -1, L"Einstellungen:", true},
        {"txtStd", -1, L"0", true},
        {"txtMin", -1, L"00", true},
        {"txtSek", -1, L"00", true},
        {"lbl3", 0, L"Stunden:", true},
        {"lbl3", 1, L"Sekunden:", true},
        {"lbl3", 2, L"Minuten:", true},
        {"cmd_start", -1, L"Starten", true},
        {"cmd_stop", -1, L"Stoppen", false},
        {"Frame2", -1, L"Modus:", true},
        {"cmbmodus", -1, L"Herunterfahren", true},
        {"Frame3", -1, L"Status:", true},
        {"Label5", -1, L"Tarvix ist bereit", true},
        {"opt", 0, L"In:", true},
        {"opt", 1, L"Um:", true},
        {"txtStd2", -1, L"09", false},  // 08:30 now
        {"txtMin2", -1, L"00", false},
        {"txtSek2", -1, L"00", false},
        {"lbl7", -1, L" :             :             Uhr", false},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(textOf(at(s.name, s.index)), s.text);
        EXPECT_EQ(IsWindowEnabled(at(s.name, s.index)) != FALSE, s.enabled);
    }
    // The spinners have no text to compare, so only their state is checked.
    for (const char* spinner : {"vsStd", "vsMin", "vsSek"}) EXPECT_TRUE(IsWindowEnabled(at(spinner))) << spinner;
    for (const char* spinner : {"vsStd2", "vsMin2", "vsSek2"}) EXPECT_FALSE(IsWindowEnabled(at(spinner))) << spinner;
    EXPECT_EQ(SendMessageW(at("opt", 0), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(at("opt", 1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(MainWindow, OffersTheSixPowerModesInTheirOrderAndTakesNoTypedText) {
    HWND list = at("cmbmodus");
    // The low two bits hold the kind of combo box as a number, not as separate flags, so the whole
    // value is compared: a box that takes typing would be 2, this one is 3.
    EXPECT_EQ(styleOf(list) & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    const wchar_t* modes[] = {
        L"Herunterfahren", L"Neustart", L"Abmelden", L"Standby", L"Ruhezustand", L"Computer Sperren"};
    // The loop below reads six entries, so a wrong count ends the test here.
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 6);
    for (int i = 0; i < 6; ++i) {
        wchar_t buf[64];
        // CB_GETLBTEXT copies without knowing the buffer's size. The longest entry, "Computer
        // Sperren", needs 17 characters with its end mark, so 64 are plenty.
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        EXPECT_STREQ(buf, modes[i]);
    }
}

class PresetHour : public ::testing::TestWithParam<std::pair<int, const wchar_t*>> {};

TEST_P(PresetHour, IsTheNextFullHour) {
    Program program;
    LocalDateTime now = kMorning;
    now.hour = GetParam().first;
    // The clock has to be set before start(). The fixture would have started the program already,
    // which is why this test builds its own.
    program.platform.now = now;
    program.start();
    program.skipSplash();
    EXPECT_EQ(textOf(program.control(WindowId::Main, "txtStd2")), GetParam().second);
}

// Midnight and the last hour of the day are the edges: 0:30 gives 01 with its leading zero, and
// 23:30 wraps round to 00 instead of 24.
INSTANTIATE_TEST_SUITE_P(
    Hours,
    PresetHour,
    ::testing::Values(std::pair{0, L"01"}, std::pair{8, L"09"}, std::pair{22, L"23"}, std::pair{23, L"00"}));

TEST_F(MainWindow, OpensWithTheFocusOnInfo) {
    EXPECT_EQ(GetFocus(), at("Command1"));
}

// The stops are the controls that get the focus after each press of Tab, in order. The last is
// Command1 again, which shows that the circle closes and that no further control takes part.
struct TabOrder {
    const char* name;
    bool clockTime;
    std::vector<std::pair<const char*, int>> stops;  // from the focus on Info, back to it
};

class MainTabOrder : public ::testing::TestWithParam<TabOrder> {};

TEST_P(MainTabOrder, FollowsTheTableAndVisitsOnlyTheSelectedOptionButton) {
    Program program;
    program.start();
    program.skipSplash();
    // Choosing "Um:" enables the clock row and disables the countdown row, so the dialog manager
    // passes over the other row's fields.
    if (GetParam().clockTime) click(program.control(WindowId::Main, "opt", 1));
    // The click may have moved the focus, so the round begins at a set place in both cases.
    SetFocus(program.control(WindowId::Main, "Command1"));
    for (const auto& [name, index] : GetParam().stops) {
        program.key(VK_TAB);
        EXPECT_EQ(GetFocus(), program.control(WindowId::Main, name, index)) << "expected " << name << " " << index;
    }
}

// The name in each entry becomes part of the test's name, so it must be unique and hold only
// letters and digits. cmd_stop is in neither list because it is disabled while nothing is running.
INSTANTIATE_TEST_SUITE_P(Modes,
                         MainTabOrder,
                         ::testing::Values(TabOrder{"Countdown",
                                                    false,
                                                    {{"vsMin", -1},
                                                     {"vsStd", -1},
                                                     {"txtStd", -1},
                                                     {"txtMin", -1},
                                                     {"vsSek", -1},
                                                     {"txtSek", -1},
                                                     {"cmd_start", -1},
                                                     {"cmbmodus", -1},
                                                     {"opt", 0},
                                                     {"Command1", -1}}},
                                           TabOrder{"ClockTime",
                                                    true,
                                                    {{"cmd_start", -1},
                                                     {"cmbmodus", -1},
                                                     {"opt", 1},
                                                     {"txtStd2", -1},
                                                     {"vsStd2", -1},
                                                     {"txtMin2", -1},
                                                     {"txtSek2", -1},
                                                     {"vsMin2", -1},
                                                     {"vsSek2", -1},
                                                     {"Command1", -1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrameClick {
    WindowId window;
    const char* frame;
    const char* focused;  // holds the focus before the click
};

TEST(Frames, AClickInsideOneLeavesTheFocusWhereItWas) {
    const FrameClick cases[] = {{WindowId::Main, "Frame1", "txtStd"},
                                {WindowId::Main, "Frame2", "txtMin"},
                                {WindowId::Main, "Frame3", "cmd_start"},
                                {WindowId::About, "Frame1", "cmdSysInfo"}};
    for (const FrameClick& c : cases) {
        SCOPED_TRACE(c.frame);
        // A new program for each case, so that no focus or open window is carried over from the
        // one before.
        Program program;
        program.start();
        program.skipSplash();
        // The About window exists only after Info has been clicked.
        if (c.window == WindowId::About) click(program.control(WindowId::Main, "Command1"));
        HWND window = program.window(c.window);
        HWND frame = program.control(c.window, c.frame);
        HWND focused = program.control(c.window, c.focused);
        SetForegroundWindow(window);
        SetFocus(focused);
        ASSERT_EQ(GetFocus(), focused);
        // Worked out before the click, from the control that has the focus, so that the Tab at the
        // end has a target the click cannot have influenced.
        HWND next = GetNextDlgTabItem(window, focused, FALSE);

        // Inside the frame's lower left corner, where no control lies over it.
        RECT r;
        GetWindowRect(frame, &r);
        POINT p{r.left + 4, r.bottom - 4};
        // The messages below go straight to the frame. This check makes sure that a real click at
        // the point would land there too.
        ASSERT_EQ(WindowFromPoint(p), frame) << "the click would not reach the frame";
        // Button messages carry the point in the client coordinates of the window they go to.
        ScreenToClient(frame, &p);
        SendMessageW(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(frame, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));

        EXPECT_EQ(GetFocus(), focused);
        program.key(VK_TAB);
        EXPECT_EQ(GetFocus(), next) << "Tab goes on from where the focus was";
    }
}

TEST_F(MainWindow, HasNoDefaultOrCancelButton) {
    // The focus is on an edit field, so Enter and Esc could only press a button that the dialog
    // manager treats as the default or cancel button.
    SetFocus(at("txtStd"));
    program.key(VK_RETURN);
    program.key(VK_ESCAPE);
    // Each button would leave a trace: Info would load the About window, and a start would change
    // cmd_start or the status text.
    EXPECT_FALSE(program.app().loaded(WindowId::About));
    EXPECT_TRUE(IsWindowEnabled(at("cmd_start")));
    EXPECT_EQ(textOf(at("Label5")), L"Tarvix ist bereit");
    EXPECT_FALSE(program.app().ended());
    // The button's kind is a number in the low bits of the style, so it is masked out and compared
    // as a whole.
    for (const char* button : {"Command1", "cmd_start", "cmd_stop"})
        EXPECT_NE(styleOf(at(button)) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON)) << button;
}

TEST_F(MainWindow, SpaceOnTheFocusedInfoButtonOpensTheAboutWindow) {
    ASSERT_EQ(GetFocus(), at("Command1"));
    // The keys go to the button itself, past the message loop. A button clicks when Space is
    // released, so both messages are needed.
    SendMessageW(at("Command1"), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(at("Command1"), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(program.window(WindowId::About));
}

struct Lettering {
    WindowId window;
    const char* name;
    int index;
    // Negative means the height of the characters themselves, without the font's internal leading.
    LONG height;  // pixels at 96 dpi, as a negative character height
    LONG weight;
};

TEST(Fonts, HaveTheDesignedSizesAndWeights) {
    Program program;
    program.start();
    program.skipSplash();
    // The table holds controls of the About window too, so it must be open before the loop begins.
    click(program.control(WindowId::Main, "Command1"));
    const Lettering fonts[] = {
        {WindowId::Main, "Label1", -1, -16, FW_BOLD},
        {WindowId::Main, "Label5", -1, -11, FW_BOLD},
        {WindowId::Main, "lbl7", -1, -11, FW_BOLD},
        {WindowId::Main, "txtStd", -1, -11, FW_NORMAL},
        {WindowId::Main, "Command1", -1, -11, FW_NORMAL},
        {WindowId::About, "Label1", -1, -16, FW_BOLD},
        {WindowId::About, "lblEMail", -1, -12, FW_NORMAL},
        {WindowId::About, "Label4", 3, -11, FW_BOLD},
        {WindowId::About, "cmdOK", -1, -11, FW_NORMAL},
    };
    for (const Lettering& f : fonts) {
        SCOPED_TRACE(f.name);
        HWND h = program.control(f.window, f.name, f.index);
        LOGFONTW lf{};
        // A control still on the system font answers WM_GETFONT with null, and GetObjectW then
        // returns 0 and ends the test.
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof lf, &lf));
        EXPECT_EQ(lf.lfHeight, f.height);
        EXPECT_EQ(lf.lfWeight, f.weight);
        EXPECT_FALSE(lf.lfItalic);
        EXPECT_FALSE(lf.lfUnderline);
        EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    }
}

TEST_F(MainWindow, InfoShowsItsTooltipAndTheHelpCursor) {
    EXPECT_EQ(tooltipOf(main, at("Command1")), L"Informationen zum Programm und dem Entwickler");

    HCURSOR help = LoadCursorW(nullptr, IDC_HELP);
    // Sent to the main window with the button as wParam, in the form in which a child passes the
    // question on to its parent. The low word of lParam is the hit area, the high word the mouse
    // message.
    SendMessageW(main, WM_SETCURSOR, reinterpret_cast<WPARAM>(at("Command1")), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), help);
    // Asked of another button, which must replace the help cursor left by the step before. The
    // handles can be compared because LoadCursorW returns the same shared handle for a system
    // cursor.
    SendMessageW(
        at("cmd_start"), WM_SETCURSOR, reinterpret_cast<WPARAM>(at("cmd_start")), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), help);
}

TEST_F(MainWindow, DrawsTextsInTheirColoursAndTheDisabledLabelGreyed) {
    EXPECT_TRUE(capture(at("Label1")).contains(RGB(128, 64, 0)));
    EXPECT_TRUE(capture(at("lbl3", 0)).contains(RGB(0, 0, 192)));
    EXPECT_TRUE(capture(at("Label5")).contains(RGB(255, 0, 0)));
    // Both checks are needed: the grey must be there and the normal text colour must be gone.
    const Pixels greyed = capture(at("lbl7"));
    EXPECT_TRUE(greyed.contains(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_FALSE(greyed.contains(GetSysColor(COLOR_BTNTEXT)));

    click(at("opt", 1));
    const Pixels usable = capture(at("lbl7"));
    EXPECT_TRUE(usable.contains(GetSysColor(COLOR_BTNTEXT)));
    // The same label was blue above. With the clock time chosen the countdown row is disabled and
    // its labels turn grey.
    EXPECT_TRUE(capture(at("lbl3", 0)).contains(GetSysColor(COLOR_GRAYTEXT)));
}

TEST_F(MainWindow, DrawsTheLineAcrossTheFirstFrameInTheInactiveCaptionColour) {
    // From (0, 900) to (3720, 900) twips inside Frame1.
    const Pixels frame = capture(at("Frame1"));
    // At 15 twips to a pixel the line lies at y = 900 / 15 = 60 and runs to x = 3720 / 15 = 248.
    // Two points on it are read, and one two pixels higher that must not have its colour, so a
    // filled area would not pass.
    EXPECT_EQ(frame.at(30, 60), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(frame.at(200, 60), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_NE(frame.at(30, 58), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(MainWindow, AMoveToAScreenOfAnotherDpiLaysEverythingOutAgainAtThatDpi) {
    RECT suggested;
    GetWindowRect(main, &suggested);
    // 144 dpi is one and a half times 96, so the outer size grows by 3/2 with the upper left
    // corner kept.
    suggested.right = suggested.left + (suggested.right - suggested.left) * 3 / 2;
    suggested.bottom = suggested.top + (suggested.bottom - suggested.top) * 3 / 2;
    // As the system sends it: the new dpi in both words of wParam, and the proposed window
    // rectangle behind lParam.
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    RECT now;
    GetWindowRect(main, &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.right, suggested.right);
    EXPECT_EQ(now.bottom, suggested.bottom);
    // txtSek: (240 + 2520, 600 + 480) twips, 495 x 315, at 144 dpi.
    RECT r;
    GetWindowRect(at("txtSek"), &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    // At 144 dpi a pixel is 10 twips: 2760 / 10 = 276 and 1080 / 10 = 108. The size comes to 49.5
    // by 31.5, and both halves are rounded up, to 50 by 32.
    EXPECT_EQ(r.left, 276);
    EXPECT_EQ(r.top, 108);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 32);
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(at("Label1"), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    // The font is made anew as well: -16 times 3/2 is -24.
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_TRUE(capture(at("Label1")).contains(RGB(128, 64, 0))) << "still drawn";
}

TEST_F(MainWindow, TheArrowKeysWithinTheOptionGroupSwitchTheMode) {
    SetFocus(at("opt", 0));
    // The key goes through the dialog manager, which moves the focus within the group. The choice
    // has to follow the focus, and the enabled row has to follow the choice, without any click.
    program.key(VK_DOWN);
    EXPECT_EQ(GetFocus(), at("opt", 1));
    EXPECT_EQ(SendMessageW(at("opt", 1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(at("txtStd2")));
    EXPECT_FALSE(IsWindowEnabled(at("txtStd")));
}

}  // namespace
}  // namespace tarvix::test
