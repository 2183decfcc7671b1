// The design tables that both shells build their windows from: the facts a
// slip of the pen would break.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout.hpp"
#include "tarvix_version.h"

namespace tarvix {
namespace {

// Finds a row of the main window or throws, so a misspelt name fails the test with that name
// instead of dereferencing null. The default index -1 stands for a control outside an array; "opt"
// and "lbl3" need their index.
const ControlSpec& mainRow(std::string_view name, int index = -1) {
    const ControlSpec* c = mainWindow().find(name, index);
    if (!c) throw std::out_of_range(std::string(name));
    return *c;
}

// The same for the About window. The two are not interchangeable: both windows have a Frame1, a
// Label1, a Label5 and a Line1, with different places and texts.
const ControlSpec& aboutRow(std::string_view name, int index = -1) {
    const ControlSpec* c = aboutWindow().find(name, index);
    if (!c) throw std::out_of_range(std::string(name));
    return *c;
}

TEST(Layout, WindowsHaveTheirCaptionsSizesBordersAndPlaces) {
    // The sizes are in twips, 1440 to the inch. At 96 dots an inch 15 twips make a pixel, so the
    // main window's client area of 4230 by 4365 is 282 by 291 pixels.
    struct Case {
        WindowId id;
        std::string_view name, caption;
        int width, height;
        Border border;
        Placement placement;
        bool taskbar;
    };
    const std::vector<Case> cases = {
        {WindowId::Start, "start", "Form1", 7650, 5835, Border::None, Placement::CenterScreen, false},
        {WindowId::Main, "main", "Tarvix", 4230, 4365, Border::FixedSingle, Placement::CenterScreen, true},
        {WindowId::About, "frmAbout", "Info zu Tarvix", 5730, 3015, Border::FixedToolWindow, Placement::Fixed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSpec& w = windowSpec(c.id);
        // The id is compared too, so that a lookup which hands back a neighbour's table is noticed
        // at once and not just by its sizes.
        EXPECT_EQ(w.id, c.id);
        EXPECT_EQ(w.name, c.name);
        EXPECT_EQ(w.caption, c.caption);
        EXPECT_EQ(w.clientWidth, c.width);
        EXPECT_EQ(w.clientHeight, c.height);
        EXPECT_EQ(w.border, c.border);
        EXPECT_EQ(w.placement, c.placement);
        EXPECT_EQ(w.showInTaskbar, c.taskbar);
    }
    // The About window is the one with a fixed placement, so its own left and top count. The other
    // two are centred on the screen.
    EXPECT_EQ(aboutWindow().clientLeft, 2340);
    EXPECT_EQ(aboutWindow().clientTop, 1890);
    EXPECT_TRUE(mainWindow().minButton);
    EXPECT_FALSE(mainWindow().maxButton);
    EXPECT_FALSE(aboutWindow().minButton);
    EXPECT_FALSE(aboutWindow().maxButton);
    EXPECT_EQ(startWindow().picture, Picture::SplashJpeg);
    EXPECT_EQ(mainWindow().picture, Picture::None);
    EXPECT_EQ(aboutWindow().picture, Picture::None);
    // The About window, a tool window, shows no icon.
    EXPECT_EQ(startWindow().icon, Icon::Splash);
    EXPECT_EQ(mainWindow().icon, Icon::Program);
    EXPECT_EQ(aboutWindow().icon, Icon::None);
}

TEST(Layout, TheSplashHoldsOnlyItsEightHundredMillisecondTimer) {
    // An ASSERT, because the next line reads the first control and must not run on an empty list.
    ASSERT_EQ(startWindow().controls.size(), 1u);
    const ControlSpec& t = startWindow().controls[0];
    EXPECT_EQ(t.name, "Timer1");
    EXPECT_EQ(t.kind, Kind::Timer);
    EXPECT_TRUE(t.enabled);
    EXPECT_EQ(t.interval, 800);
}

TEST(Layout, MainRowsStandInStrictlyIncreasingTabOrder) {
    // Starts below the lowest valid index, so that a first row with index 0 passes. The strict
    // comparison then rejects a repeated index as well as a row out of order.
    int last = -1;
    for (const ControlSpec& c : mainWindow().controls) {
        // A negative index marks a row with no place in the order, such as a line or a timer. It
        // may stand anywhere and must not reset the running value.
        if (c.tabIndex < 0) continue;
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        EXPECT_GT(c.tabIndex, last);
        last = c.tabIndex;
    }
    EXPECT_EQ(last, 27);
    EXPECT_EQ(mainRow("Label1").tabIndex, 0);
    EXPECT_EQ(mainRow("lbl7").tabIndex, 27);
    for (std::string_view n : {"Line1", "Timer1", "tblink", "tblink2"}) EXPECT_EQ(mainRow(n).tabIndex, -1) << n;
}

TEST(Layout, MainOpensWithTheFocusOnTheInfoButton) {
    const auto& cs = mainWindow().controls;
    // Takes the first match in table order, which is also the lowest tab index because the rows
    // stand in tab order. Label1 has index 0 but is passed over, since a label here does not take
    // the focus.
    const auto first = std::find_if(
        cs.begin(), cs.end(), [](const ControlSpec& c) { return c.tabIndex >= 0 && c.enabled && c.takesFocus(); });
    // Must stop the test when nothing matched, because the next line dereferences the iterator.
    ASSERT_NE(first, cs.end());
    EXPECT_EQ(first->name, "Command1");
}

TEST(Layout, MainHasNoDefaultOrCancelButton) {
    // The flags of the rows are checked first, then the lookups built on them. An empty optional
    // means that the window has no such button, which row 0 could not express.
    for (const ControlSpec& c : mainWindow().controls) {
        EXPECT_FALSE(c.isDefault) << c.name;
        EXPECT_FALSE(c.isCancel) << c.name;
    }
    EXPECT_EQ(mainWindow().defaultButton(), std::nullopt);
    EXPECT_EQ(mainWindow().cancelButton(), std::nullopt);
    EXPECT_EQ(startWindow().defaultButton(), std::nullopt);
    EXPECT_EQ(startWindow().cancelButton(), std::nullopt);
}

TEST(Layout, EnterAndEscapeBothPressOkInTheAboutWindow) {
    // The lookups return an optional row. An empty one never equals a row number, so a missing
    // flag fails here too.
    EXPECT_EQ(aboutWindow().defaultButton(), aboutWindow().rowOf("cmdOK"));
    EXPECT_EQ(aboutWindow().cancelButton(), aboutWindow().rowOf("cmdOK"));
}

TEST(Layout, TheTwoSchedulingModesFormTheOnlyOptionGroup) {
    const WindowSpec& w = mainWindow();
    const int group = w.optionGroup(w.rowOf("opt", 0));
    // The number of the group is left open, but it must not be negative. Without this check two
    // buttons that both lack a group, each giving -1, would pass as belonging together.
    EXPECT_GE(group, 0);
    EXPECT_EQ(w.optionGroup(w.rowOf("opt", 1)), group);
    for (WindowId id : kWindowIds) {
        const WindowSpec& ws = windowSpec(id);
        for (std::size_t r = 0; r < ws.controls.size(); ++r)
            if (ws.controls[r].kind != Kind::OptionButton) {
                // Every other kind of control must answer -1, in all windows. The text fields that
                // share Frame1 with the option buttons must not be drawn into their group.
                EXPECT_EQ(ws.optionGroup(r), -1) << ws.controls[r].name;
            }
    }
}

// A shell whose toolkit groups option buttons by their order (Win32 does)
// can map a group one to one only when its rows follow one another.
TEST(Layout, EveryOptionGroupIsOneRunOfRows) {
    for (WindowId id : kWindowIds) {
        const WindowSpec& w = windowSpec(id);
        // Holds for each group the last row seen. It is made anew for each window, since row
        // numbers start again at 0 there.
        std::map<int, std::size_t> lastRow;
        for (std::size_t r = 0; r < w.controls.size(); ++r) {
            const int group = w.optionGroup(r);
            if (group < 0) continue;
            if (const auto it = lastRow.find(group); it != lastRow.end()) {
                // A group last seen at row 16 has to go on at row 17. If another control stood
                // between, the next button would come at row 18 and fail.
                EXPECT_EQ(it->second + 1, r) << w.controls[r].name << " " << w.controls[r].index;
            }
            lastRow[group] = r;
        }
    }
}

TEST(Layout, ControlsInsideAFrameLieAtTheFramesPlacePlusTheirOwn) {
    // The expected rectangles are measured from the window's client area, while the table gives
    // places inside the container. For opt(1) the frame's 240, 600 and its own 120, 1100 make 360,
    // 1700; width and height stay as they are.
    struct Case {
        WindowId window;
        std::string_view name;
        int index;
        TwipsRect client;
    };
    const std::vector<Case> cases = {
        {WindowId::Main, "txtStd", -1, {1080, 1080, 495, 315}},  // in the client area: unchanged
        {WindowId::Main, "Frame1", -1, {240, 600, 3735, 1575}},
        {WindowId::Main, "txtSek", -1, {2760, 1080, 495, 315}},
        {WindowId::Main, "opt", 1, {360, 1700, 615, 255}},
        {WindowId::Main, "vsSek2", -1, {3240, 1700, 200, 300}},
        {WindowId::Main, "Label5", -1, {480, 3360, 3135, 255}},
        {WindowId::About, "lblEMail", -1, {1200, 1800, 1575, 255}},
        {WindowId::About, "Label4", 3, {1200, 1560, 1335, 255}},
        {WindowId::About, "cmdOK", -1, {3000, 2640, 1260, 345}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        const WindowSpec& w = windowSpec(c.window);
        EXPECT_EQ(w.clientRect(w.rowOf(c.name, c.index)), c.client);
    }
    // The countdown row stands level with the seconds pair inside the frame.
    const WindowSpec& m = mainWindow();
    // The two get there by different ways: txtStd lies on the window at 1080, txtSek at 480 inside
    // a frame that stands at 600. Moving the frame alone would break the row apart.
    EXPECT_EQ(m.clientRect(m.rowOf("txtStd")).top, m.clientRect(m.rowOf("txtSek")).top);
    EXPECT_EQ(m.clientRect(m.rowOf("vsStd")).top, m.clientRect(m.rowOf("vsSek")).top);
}

TEST(Layout, BothEndsOfALineMoveWithItsFrame) {
    // A line has two end points and no size, so the frame's offset is added to both: 0, 900 to
    // 3720, 900 becomes 240, 1500 to 3960, 1500. The About window's line has no container and
    // stays unchanged.
    EXPECT_EQ(mainWindow().clientLine(mainWindow().rowOf("Line1")), (TwipsLine{240, 1500, 3960, 1500}));
    EXPECT_EQ(aboutWindow().clientLine(aboutWindow().rowOf("Line1", 1)), (TwipsLine{120, 2520, 5640, 2520}));
    // Asking for the line of a control that is not one is an error and throws. The cast states
    // that the result is dropped on purpose.
    EXPECT_THROW((void)mainWindow().clientLine(mainWindow().rowOf("Frame1")), std::invalid_argument);
}

TEST(Layout, FiveWindowLevelControlsLineUpWithTheFramesTheyLieOver) {
    // The last two numbers are distances from the frame's corner, worked out from window
    // coordinates: for txtStd 1080 - 240 = 840 and 1080 - 600 = 480.
    struct Case {
        std::string_view name, frame;
        int frameLeft, frameTop;
    };
    const std::vector<Case> cases = {
        {"txtStd", "Frame1", 840, 480},
        {"txtMin", "Frame1", 1680, 480},
        {"vsStd", "Frame1", 1320, 480},
        {"vsMin", "Frame1", 2160, 480},
        {"cmbmodus", "Frame2", 720, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlSpec& ctl = mainRow(c.name);
        const ControlSpec& frame = mainRow(c.frame);
        // With no container the frame does not carry these controls along. Whoever moves Frame1 or
        // Frame2 in the table has to move them by the same amount.
        EXPECT_TRUE(ctl.container.empty());
        EXPECT_EQ(ctl.left - frame.left, c.frameLeft);
        EXPECT_EQ(ctl.top - frame.top, c.frameTop);
        // The control must also end inside the frame. For txtStd the right edge is 1080 + 495 =
        // 1575, against 240 + 3735 = 3975 for Frame1.
        EXPECT_LE(ctl.left + ctl.width, frame.left + frame.width);
        EXPECT_LE(ctl.top + ctl.height, frame.top + frame.height);
    }
    // The countdown row then stands level with the seconds pair inside the frame.
    EXPECT_EQ(mainRow("txtStd").top - mainRow("Frame1").top, mainRow("txtSek").top);
}

TEST(Layout, ControlsSitInTheirContainersAtTheirPlaces) {
    // These are the raw table values, counted from the container's corner. For a line the last two
    // are not a size but the second end point: Line1 runs from 0, 900 to 3720, 900.
    struct Case {
        std::string_view name;
        int index;
        std::string_view container;
        int left, top, width, height;
    };
    const std::vector<Case> cases = {
        {"Label1", -1, "", 360, 120, 2775, 495},         {"Command1", -1, "", 3360, 120, 615, 375},
        {"Label6", -1, "", 3645, 4080, 735, 255},        {"Frame1", -1, "", 240, 600, 3735, 1575},
        {"vsSek", -1, "Frame1", 3000, 480, 200, 300},    {"txtSek", -1, "Frame1", 2520, 480, 495, 315},
        {"lbl3", 0, "Frame1", 840, 240, 855, 255},       {"lbl3", 1, "Frame1", 2520, 240, 855, 255},
        {"lbl3", 2, "Frame1", 1680, 240, 735, 255},      {"cmd_start", -1, "", 720, 3960, 1245, 345},
        {"cmd_stop", -1, "", 2280, 3960, 1245, 345},     {"Frame2", -1, "", 240, 2280, 3735, 735},
        {"Frame3", -1, "", 240, 3120, 3735, 615},        {"Label5", -1, "Frame3", 240, 240, 3135, 255},
        {"opt", 0, "Frame1", 120, 480, 615, 255},        {"opt", 1, "Frame1", 120, 1100, 615, 255},
        {"txtStd2", -1, "Frame1", 840, 1100, 495, 315},  {"vsStd2", -1, "Frame1", 1320, 1100, 200, 300},
        {"txtMin2", -1, "Frame1", 1680, 1100, 495, 315}, {"txtSek2", -1, "Frame1", 2520, 1100, 495, 315},
        {"vsMin2", -1, "Frame1", 2160, 1100, 200, 300},  {"vsSek2", -1, "Frame1", 3000, 1100, 200, 300},
        {"lbl7", -1, "Frame1", 1500, 1150, 2055, 255},   {"Line1", -1, "Frame1", 0, 900, 3720, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        const ControlSpec& ctl = mainRow(c.name, c.index);
        EXPECT_EQ(ctl.container, c.container);
        EXPECT_EQ(ctl.left, c.left);
        EXPECT_EQ(ctl.top, c.top);
        EXPECT_EQ(ctl.width, c.width);
        EXPECT_EQ(ctl.height, c.height);
    }
}

TEST(Layout, MainCaptionsAreTheExactGermanTexts) {
    struct Case {
        std::string_view name;
        int index;
        std::string_view caption;
    };
    // The index in lbl3 does not follow the screen from left to right: 1 heads the seconds at 2520
    // and 2 the minutes at 1680. Swapping the two captions would put each over the wrong field.
    const std::vector<Case> cases = {
        {"Label1", -1, ".: Tarvix :."},
        {"Command1", -1, "Info"},
        {"Label6", -1, "V." TARVIX_VERSION_TEXT},
        {"Frame1", -1, "Einstellungen:"},
        {"lbl3", 0, "Stunden:"},
        {"lbl3", 1, "Sekunden:"},
        {"lbl3", 2, "Minuten:"},
        {"cmd_start", -1, "Starten"},
        {"cmd_stop", -1, "Stoppen"},
        {"Frame2", -1, "Modus:"},
        {"Frame3", -1, "Status:"},
        {"Label5", -1, "Tarvix ist bereit"},
        {"opt", 0, "In:"},
        {"opt", 1, "Um:"},
        {"txtStd", -1, "0"},
        {"txtMin", -1, "00"},
        {"txtSek", -1, "00"},
        {"txtStd2", -1, "00"},
        {"txtMin2", -1, "00"},
        {"txtSek2", -1, "00"},
        {"lbl7", -1, " :             :             Uhr"},
    };
    for (const Case& c : cases) EXPECT_EQ(mainRow(c.name, c.index).caption, c.caption) << c.name;
    EXPECT_EQ(mainRow("Command1").tooltip, "Informationen zum Programm und dem Entwickler");
    EXPECT_TRUE(mainRow("Command1").helpCursor);
}

TEST(Layout, TheColonLabelIsABlankAColonThirteenBlanksAColonThirteenBlanksAndUhr) {
    // Built from counts because blanks are hard to tell by eye: 2 + 13 + 1 + 13 + 3 = 32
    // characters. The fields lie over this label, so a lost blank would shift the second colon and
    // the word after it against them.
    const std::string expected = " :" + std::string(13, ' ') + ":" + std::string(13, ' ') + "Uhr";
    EXPECT_EQ(mainRow("lbl7").caption, expected);
    EXPECT_EQ(mainRow("lbl7").caption.size(), 32u);
}

TEST(Layout, FieldsAndSpinnersHaveTheirLimitsAndRanges) {
    struct Case {
        std::string_view field, spinner;
        int maxLength, top;
        bool enabled;
    };
    // The field's length and the spinner's range are separate limits: an hour field takes three
    // characters, while its spinner ends at 23. The second row of fields starts disabled, because
    // the countdown is the mode selected at first.
    const std::vector<Case> cases = {
        {"txtStd", "vsStd", 3, 23, true},
        {"txtMin", "vsMin", 2, 59, true},
        {"txtSek", "vsSek", 2, 59, true},
        {"txtStd2", "vsStd2", 3, 23, false},
        {"txtMin2", "vsMin2", 2, 59, false},
        {"txtSek2", "vsSek2", 2, 59, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const ControlSpec& f = mainRow(c.field);
        const ControlSpec& s = mainRow(c.spinner);
        EXPECT_EQ(f.kind, Kind::TextBox);
        EXPECT_EQ(s.kind, Kind::Spinner);
        EXPECT_EQ(f.maxLength, c.maxLength);
        // The upper arrow is Min, the larger number.
        EXPECT_EQ(s.valueAtTop, c.top);
        EXPECT_EQ(s.valueAtBottom, 0);
        // Field and spinner must agree, or one of them could be used while the other is greyed.
        EXPECT_EQ(f.enabled, c.enabled);
        EXPECT_EQ(s.enabled, c.enabled);
    }
}

TEST(Layout, MainStartsInTheIdleCountdownState) {
    // The headings over the fields start enabled with the countdown, while lbl7, which belongs to
    // the clock-time row, starts disabled.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(mainRow("lbl3", i).enabled);
    EXPECT_FALSE(mainRow("lbl7").enabled);
    EXPECT_FALSE(mainRow("cmd_stop").enabled);
    EXPECT_TRUE(mainRow("cmd_start").enabled);
    EXPECT_TRUE(mainRow("opt", 0).selected);
    EXPECT_FALSE(mainRow("opt", 1).selected);
    struct Timer {
        std::string_view name;
        int interval;
    };
    // These timers are off in the design, so nothing ticks until the program turns them on. The
    // start window has a Timer1 of its own, which is enabled from the outset; the name alone does
    // not tell them apart.
    for (const Timer& t : {Timer{"Timer1", 1000}, Timer{"tblink", 500}, Timer{"tblink2", 500}}) {
        EXPECT_EQ(mainRow(t.name).kind, Kind::Timer);
        EXPECT_FALSE(mainRow(t.name).enabled) << t.name;
        EXPECT_EQ(mainRow(t.name).interval, t.interval) << t.name;
    }
}

TEST(Layout, ModeListHoldsTheSixModesInTheirOrder) {
    // The order matters as much as the texts: the list's selection is set by index, so swapping
    // two entries would change the mode an index stands for.
    const std::vector<std::string_view> expected = {
        "Herunterfahren", "Neustart", "Abmelden", "Standby", "Ruhezustand", "Computer Sperren"};
    const auto& items = mainRow("cmbmodus").items;
    EXPECT_EQ(std::vector<std::string_view>(items.begin(), items.end()), expected);
    EXPECT_EQ(mainRow("cmbmodus").kind, Kind::ComboBox);
}

TEST(Layout, MainFontsAndColoursOfTheTitleStatusAndCaptions) {
    const ControlSpec& title = mainRow("Label1");
    // The font is a pointer and may be null, so the test has to stop here before the lines below
    // read through it.
    ASSERT_NE(title.font, nullptr);
    EXPECT_EQ(title.font->face, "Verdana");
    // Sizes are in hundredths of a point, which keeps fractions in an integer: 1200 is 12 points
    // and 825 is 8.25.
    EXPECT_EQ(title.font->centiPoints, 1200);
    EXPECT_TRUE(title.font->bold);
    EXPECT_EQ(title.foreColor, rgb(128, 64, 0));
    // Pins the byte order of a colour, with red in the lowest byte: 128 + 64 * 256 + 0 * 65536 =
    // 16512. The plain 255 used for the status line is therefore pure red, not blue.
    EXPECT_EQ(rgb(128, 64, 0), 16512u);

    const ControlSpec& status = mainRow("Label5");
    ASSERT_NE(status.font, nullptr);
    EXPECT_EQ(status.font->face, "MS Sans Serif");
    EXPECT_EQ(status.font->centiPoints, 825);
    EXPECT_TRUE(status.font->bold);
    EXPECT_EQ(status.foreColor, 255u);
    EXPECT_EQ(status.foreColor, kStatusRed);
    // The status line blinks between red and the title's brown.
    EXPECT_EQ(kStatusRed, 255u);
    EXPECT_EQ(kStatusBrown, 16512u);
    EXPECT_EQ(kStatusBrown, *title.foreColor);

    ASSERT_NE(mainRow("lbl7").font, nullptr);
    EXPECT_TRUE(mainRow("lbl7").font->bold);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mainRow("lbl3", i).foreColor, rgb(0, 0, 192));
    EXPECT_EQ(mainWindow().font.face, "MS Sans Serif");
    EXPECT_EQ(mainWindow().font.centiPoints, 825);
    EXPECT_FALSE(mainWindow().font.bold);
    // A system colour names an entry of the desktop's colour scheme and not a fixed red, green and
    // blue, so a shell has to look it up before drawing.
    EXPECT_TRUE(isSystemColor(*mainRow("Line1").foreColor));
}

TEST(Layout, AboutTextsAndButtons) {
    EXPECT_EQ(aboutRow("Frame1").caption, "Entwickelt von:");
    EXPECT_EQ(aboutRow("Label1").caption, "Tarvix");
    EXPECT_EQ(aboutRow("Label2").caption, "Zur Zeitsteuerung des Tarvix Prozesses.");
    EXPECT_EQ(aboutRow("lblVersion").caption, "Version " TARVIX_VERSION_TEXT);
    EXPECT_EQ(aboutRow("cmdOK").caption, "OK");
    // The ampersand is not shown as such on a button: it marks the S after it as the access key. A
    // shell with another convention has to translate it.
    EXPECT_EQ(aboutRow("cmdSysInfo").caption, "&Systeminfo...");
    // One button carries both flags, which is what makes Enter and Escape do the same in this
    // window.
    EXPECT_TRUE(aboutRow("cmdOK").isDefault);
    EXPECT_TRUE(aboutRow("cmdOK").isCancel);
    EXPECT_FALSE(aboutRow("cmdSysInfo").isDefault);
    EXPECT_EQ(aboutRow("Label4", 3).caption, TARVIX_DEVELOPER);
    EXPECT_EQ(aboutRow("Label4", 3).tooltip, TARVIX_DEVELOPER);
    EXPECT_EQ(aboutRow("lblEMail").caption, TARVIX_SUPPORT_MAIL);
    EXPECT_EQ(aboutRow("lblEMail").tooltip, TARVIX_SUPPORT_MAIL);
    EXPECT_EQ(aboutRow("lblWebSite").caption, TARVIX_WEB_HOST);
    EXPECT_EQ(aboutRow("lblWebSite").tooltip, TARVIX_WEB_HOST);
    EXPECT_EQ(aboutRow("Label5", 0).caption, TARVIX_RIGHTS_NOTICE);
    // The links are labels dressed as links, so font and colour have to be set on each row. With
    // red in the lowest byte, this blue is 255 * 65536 = 16711680.
    for (std::string_view link : {"lblEMail", "lblWebSite"}) {
        const ControlSpec& l = aboutRow(link);
        EXPECT_EQ(l.container, "Frame1");
        ASSERT_NE(l.font, nullptr);
        EXPECT_EQ(l.font->face, "Arial");
        EXPECT_EQ(l.font->centiPoints, 900);
        EXPECT_FALSE(l.font->bold);
        EXPECT_EQ(l.foreColor, rgb(0, 0, 255));
    }
}

TEST(Layout, AboutFocusGoesOkPictureSysteminfoThenTheLinks) {
    std::vector<const ControlSpec*> focusable;
    for (const ControlSpec& c : aboutWindow().controls)
        if (c.tabIndex >= 0 && c.takesFocus()) focusable.push_back(&c);
    // Sorted by index, so the result does not depend on where the rows stand in the table.
    std::sort(focusable.begin(), focusable.end(), [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    std::vector<std::string_view> names;
    for (auto* c : focusable) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"cmdOK", "picIcon", "cmdSysInfo", "lblEMail", "lblWebSite"}));
}

TEST(Layout, AboutTabIndexesAreDistinct) {
    // Here the indexes need just to differ, not to rise from row to row. Rows with -1 are left
    // out, since several may share that value.
    std::vector<int> seen;
    for (const ControlSpec& c : aboutWindow().controls)
        if (c.tabIndex >= 0) seen.push_back(c.tabIndex);
    std::sort(seen.begin(), seen.end());
    // Sorting has put equal values side by side, so one look at neighbours finds a repeat anywhere
    // in the list.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(aboutRow("Line1", 1).tabIndex, -1);
}

TEST(Layout, AboutControlsSitAtTheirPlaces) {
    struct Case {
        std::string_view name;
        int index;
        std::string_view container;
        int left, top, width, height;
    };
    // As in the main window, places count from the container and Line1 gives two end points. The
    // lower buttons end at 2640 + 345 = 2985 in a client area 3015 high, so there is little room
    // to move them down.
    const std::vector<Case> cases = {
        {"Frame1", -1, "", 960, 1320, 4455, 1095},
        {"Label4", 3, "Frame1", 240, 240, 1335, 255},
        {"lblEMail", -1, "Frame1", 240, 480, 1575, 255},
        {"lblWebSite", -1, "Frame1", 240, 720, 1575, 255},
        {"picIcon", -1, "", 120, 240, 810, 615},
        {"cmdOK", -1, "", 3000, 2640, 1260, 345},
        {"cmdSysInfo", -1, "", 4440, 2640, 1245, 345},
        {"Label5", 0, "", 120, 2760, 2535, 255},
        {"Label2", -1, "", 1080, 960, 3375, 255},
        {"Label1", -1, "", 960, 240, 3255, 255},
        {"Line1", 1, "", 120, 2520, 5640, 2520},
        {"lblVersion", -1, "", 1050, 720, 3885, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlSpec& ctl = aboutRow(c.name, c.index);
        EXPECT_EQ(ctl.container, c.container);
        EXPECT_EQ(ctl.left, c.left);
        EXPECT_EQ(ctl.top, c.top);
        EXPECT_EQ(ctl.width, c.width);
        EXPECT_EQ(ctl.height, c.height);
    }
}

// The version is written once, in CMakeLists.txt; every text of it follows.
TEST(Layout, TheVersionTextsComeFromTheProjectVersion) {
    // This value reaches the test from the build, apart from the header under test. Comparing the
    // two shows whether the header was made from the same version.
    const std::string version = TARVIX_TEST_PROJECT_VERSION;
    EXPECT_EQ(mainRow("Label6").caption, "V." + version);
    EXPECT_EQ(aboutRow("lblVersion").caption, "Version " + version);
    EXPECT_EQ(TARVIX_VERSION_TEXT, version);
    EXPECT_EQ(TARVIX_VERSION_MAJOR, TARVIX_TEST_VERSION_MAJOR);
    EXPECT_EQ(TARVIX_VERSION_MINOR, TARVIX_TEST_VERSION_MINOR);
    EXPECT_EQ(TARVIX_VERSION_REVISION, TARVIX_TEST_VERSION_PATCH);
    // The version resource's text: the minor number in two digits, the revision in four.
    char file[32];
    // Writes the numbers as the resource text has them: a version 1.2.3 would give 1.02.0003.
    std::snprintf(file,
                  sizeof file,
                  "%d.%02d.%04d",
                  TARVIX_TEST_VERSION_MAJOR,
                  TARVIX_TEST_VERSION_MINOR,
                  TARVIX_TEST_VERSION_PATCH);
    EXPECT_STREQ(TARVIX_FILE_VERSION_STR, file);
    EXPECT_STREQ(TARVIX_PRODUCT_VERSION_STR, file);
    // The macro expands to numbers with commas between them, so it can stand inside the braces of
    // an array but not be compared directly.
    const int numbers[] = {TARVIX_FILEVERSION_NUM};
    // The resource takes four numbers: the third is 0 and the last number of the version goes to
    // the fourth place, so 1.2.3 would give 1, 2, 0, 3.
    EXPECT_EQ(std::vector<int>(std::begin(numbers), std::end(numbers)),
              (std::vector<int>{TARVIX_TEST_VERSION_MAJOR, TARVIX_TEST_VERSION_MINOR, 0, TARVIX_TEST_VERSION_PATCH}));
}

TEST(Layout, EveryRowIsFoundByItsNameAndIndex) {
    for (WindowId id : kWindowIds) {
        const WindowSpec& w = windowSpec(id);
        // Looking each row up by its own name and index must lead back to it. This also rules out
        // duplicates: of two rows with the same pair, the lookup could return just one, and the
        // other would fail.
        for (std::size_t r = 0; r < w.controls.size(); ++r)
            EXPECT_EQ(w.rowOf(w.controls[r].name, w.controls[r].index), r) << w.controls[r].name;
    }
    // Leaving out the index asks for a control outside an array, and "opt" exists just as 0 and 1.
    // The lookup throws instead of choosing one of them, as it does for an unknown name.
    EXPECT_THROW((void)mainWindow().rowOf("opt"), std::out_of_range);
    EXPECT_THROW((void)mainWindow().rowOf("nothing"), std::out_of_range);
}

}  // namespace
}  // namespace tarvix
