// The rules both shells follow for the keyboard focus and the pointer: the
// order of the Tab key, where the focus goes when a window opens, which option
// button is a tab stop, and what a move over a disabled control is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

// Turns table rows into readable names, so that a failed comparison shows controls and not row
// numbers. A control outside an array has a negative index and gives its bare name; row "opt" with
// index 1 gives "opt(1)".
std::vector<std::string> names(const WindowSpec& ws, const std::vector<std::size_t>& rows) {
    std::vector<std::string> out;
    for (std::size_t row : rows) {
        const ControlSpec& c = ws.controls[row];
        out.push_back(std::string(c.name) + (c.index >= 0 ? "(" + std::to_string(c.index) + ")" : ""));
    }
    return out;
}

TEST(TabOrder, MainRunsByTabIndexOverEveryControlThatTakesTheFocus) {
    // The order comes from the table, not from the running window. So the clock-time fields are
    // listed although they start disabled, and both option buttons although just the selected one
    // is a tab stop at run time.
    EXPECT_EQ(names(mainWindow(), mainWindow().tabOrder()),
              (std::vector<std::string>{"Command1",
                                        "vsMin",
                                        "vsStd",
                                        "txtStd",
                                        "txtMin",
                                        "vsSek",
                                        "txtSek",
                                        "cmd_start",
                                        "cmd_stop",
                                        "cmbmodus",
                                        "opt(0)",
                                        "opt(1)",
                                        "txtStd2",
                                        "vsStd2",
                                        "txtMin2",
                                        "txtSek2",
                                        "vsMin2",
                                        "vsSek2"}));
}

TEST(TabOrder, AboutGoesOkPictureSysteminfoThenTheLinks) {
    EXPECT_EQ(names(aboutWindow(), aboutWindow().tabOrder()),
              (std::vector<std::string>{"cmdOK", "picIcon", "cmdSysInfo", "lblEMail", "lblWebSite"}));
    // The start window holds nothing but a timer, which cannot take the focus.
    EXPECT_TRUE(startWindow().tabOrder().empty());
}

// The Win32 dialog manager walks the children in the order they were made,
// which is table order: the tables must list their tab stops in tab order.
TEST(TabOrder, EveryTableListsItsTabStopsInTabOrder) {
    for (WindowId id : kWindowIds) {
        const WindowSpec& ws = windowSpec(id);
        std::vector<std::size_t> inTable;
        // Collects the focus takers by rising row, while tabOrder goes by tab index. The two lists
        // agree just when no tab stop stands in the table before one with a lower index.
        for (std::size_t row = 0; row < ws.controls.size(); ++row)
            if (ws.controls[row].takesFocus()) inTable.push_back(row);
        EXPECT_EQ(inTable, ws.tabOrder()) << ws.name;
    }
}

TEST(Stacking, ControlsInTableOrderAboveTheLinesAboveTheFrames) {
    // The topmost control comes first. The frames must come last because txtStd, cmbmodus and
    // others lie over a frame without being inside it, and a frame above them would cover them.
    // The timers have no place here.
    EXPECT_EQ(names(mainWindow(), mainWindow().stackingOrder()),
              (std::vector<std::string>{"Label1",    "Command1", "Label6",   "vsMin",   "vsStd",   "txtStd",
                                        "txtMin",    "vsSek",    "txtSek",   "lbl3(0)", "lbl3(1)", "lbl3(2)",
                                        "cmd_start", "cmd_stop", "cmbmodus", "Label5",  "opt(0)",  "opt(1)",
                                        "txtStd2",   "vsStd2",   "txtMin2",  "txtSek2", "vsMin2",  "vsSek2",
                                        "lbl7",      "Line1",    "Frame1",   "Frame2",  "Frame3"}));
    EXPECT_TRUE(startWindow().stackingOrder().empty());
}

// Adds nothing to the fixture; it gives these tests a suite name of their own. Each test still
// gets a fresh fixture object.
class FocusRules : public TarvixTest {};

TEST_F(FocusRules, OnlyTheSelectedOptionButtonIsATabStop) {
    startProgram();
    EXPECT_TRUE(mainControl("opt", 0).isTabStop());
    EXPECT_FALSE(mainControl("opt", 1).isTabStop());
    // The tab stop has to move along with the selection. If both buttons stayed stops, Tab would
    // halt twice in one group.
    chooseClockTime();
    EXPECT_FALSE(mainControl("opt", 0).isTabStop());
    EXPECT_TRUE(mainControl("opt", 1).isTabStop());
    EXPECT_FALSE(mainControl("Label5").isTabStop());
    EXPECT_TRUE(mainControl("vsSek2").isTabStop());
}

TEST_F(FocusRules, TheFirstEnabledTabStopTakesTheFocus) {
    startProgram();
    EXPECT_EQ(mainForm().firstTabStop(), row(WindowId::Main, "Command1"));
    click("Command1");
    EXPECT_EQ(aboutForm().firstTabStop(), row(WindowId::About, "cmdOK"));
    // The start window is gone once the main window is up, so there is no third form to ask for
    // its first stop.
    EXPECT_EQ(app.start(), nullptr);
}

TEST_F(FocusRules, ADisabledControlIsPassedOverForTheFirstFocus) {
    startProgram();
    // The program never disables "Info"; disabled by the test, the first
    // usable stop is the next one.
    mainControl("Command1").setEnabled(false);
    EXPECT_EQ(mainForm().firstTabStop(), row(WindowId::Main, "vsMin"));
    // Command1 is still disabled from above. With these six out as well, the search has to pass
    // seven stops in a row before it reaches cmd_start.
    for (std::string_view n : {"vsMin", "vsStd", "txtStd", "txtMin", "vsSek", "txtSek"})
        mainControl(n).setEnabled(false);
    EXPECT_EQ(mainForm().firstTabStop(), row(WindowId::Main, "cmd_start"));
}

TEST_F(FocusRules, AMoveOverADisabledControlIsAMoveOverTheSurface) {
    startProgram();
    click("Command1");
    moveOverAbout("lblWebSite");
    moveOverAbout("lblEMail");
    // The move to the second link did not take the underline from the first. This must hold before
    // the next step, or the checks at the end would pass with nothing to clear.
    ASSERT_TRUE(aboutControl("lblWebSite").underline());
    // Disabled first, so that the next move counts as one over the window's surface, which clears
    // both links at once.
    aboutControl("cmdSysInfo").setEnabled(false);
    moveOverAbout("cmdSysInfo");
    EXPECT_FALSE(aboutControl("lblWebSite").underline());
    EXPECT_FALSE(aboutControl("lblEMail").underline());
}

TEST(Failure, EachFailureHasItsOwnGermanText) {
    EXPECT_EQ(failureText(Failure::Unexpected),
              "In Tarvix ist ein unerwarteter Fehler aufgetreten. Das Programm wird beendet.");
    EXPECT_EQ(failureText(Failure::WindowNotCreated),
              "Ein Fenster von Tarvix konnte nicht geöffnet werden. Das Programm wird beendet.");
    // A nonzero code lets whoever started the program tell a failure from a normal end.
    EXPECT_EQ(kFailedExitCode, 1);
}

TEST(FontSubstitutes, EachNamedFaceHasCloseFreeFacesAndOthersNone) {
    using V = std::vector<std::string_view>;
    // Copies the faces into a vector so that they compare by content and by order: the same faces
    // in another order fail.
    auto list = [](std::string_view face) {
        const auto s = fontSubstitutes(face);
        return V(s.begin(), s.end());
    };
    EXPECT_EQ(list("MS Sans Serif"), (V{"Microsoft Sans Serif", "Tahoma", "DejaVu Sans", "Arial", "Liberation Sans"}));
    EXPECT_EQ(list("Verdana"), (V{"DejaVu Sans", "Bitstream Vera Sans", "Tahoma", "Arial", "Liberation Sans"}));
    EXPECT_EQ(list("Arial"), (V{"Liberation Sans", "Arimo", "Helvetica", "Tahoma", "DejaVu Sans"}));
    // An unknown face gives an empty list, not a default one. The lookup is exact, so "arial" in
    // small letters is as unknown as "Courier".
    EXPECT_TRUE(list("Courier").empty());
    EXPECT_TRUE(list("arial").empty());
}

}  // namespace
}  // namespace tarvix::test
