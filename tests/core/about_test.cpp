// The About window: what it opens with, the hover underline of its links and
// what a click on a link hands to the shell.
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"
#include "tarvix_version.h"

namespace tarvix::test {
namespace {

// Drives the About window with simulated pointer moves, clicks and keys, and checks its state and
// what reaches the fake platform. SetUp starts the program and clicks Command1, so a test begins
// with the main window and the About window both loaded. Hover runs a table of pointer paths on
// top of that setup, while the other tests look at the recorded links, the message boxes and which
// windows are still loaded. The records pile up from click to click, so tests that compare them
// case by case clear them first.
class About : public TarvixTest {
protected:
    void SetUp() override {
        startProgram();
        click("Command1");
    }
    bool mailUnderlined() { return aboutControl("lblEMail").underline(); }
    bool webUnderlined() { return aboutControl("lblWebSite").underline(); }
};

TEST_F(About, OpensWithTheCaptionAndTheVersion) {
    EXPECT_EQ(aboutForm().caption(), "Info zu Tarvix");
    EXPECT_EQ(aboutControl("lblVersion").text(), "Version " TARVIX_VERSION_TEXT);
    EXPECT_FALSE(mailUnderlined());
    EXPECT_FALSE(webUnderlined());
}

// A move over "" is a move over the window's own surface.
struct HoverCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::vector<std::string_view> moves;
    // The underlines expected after the last move; the steps between are not checked.
    bool mail, web;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// its raw bytes.
void PrintTo(const HoverCase& c, std::ostream* os) {
    *os << c.name;
}

class Hover : public About, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(Hover, UnderlinesALinkUntilThePointerReachesTheSurface) {
    for (std::string_view m : GetParam().moves) {
        // Label4 and Label5 are passed with an index as well, 3 and 0; the other names go without
        // one.
        if (m.empty())
            moveOverAboutSurface();
        else if (m == "Label4" || m == "Label5")
            moveOverAbout(m, m == "Label4" ? 3 : 0);
        else
            moveOverAbout(m);
    }
    EXPECT_EQ(mailUnderlined(), GetParam().mail);
    EXPECT_EQ(webUnderlined(), GetParam().web);
}

// Reaching one link does not clear the other: web then mail ends with both underlined. Only the
// surface clears, so web, surface, mail leaves mail alone.
INSTANTIATE_TEST_SUITE_P(
    Moves,
    Hover,
    ::testing::Values(HoverCase{"OverTheWebLink", {"lblWebSite"}, false, true},
                      HoverCase{"OverTheMailLink", {"lblEMail"}, true, false},
                      HoverCase{"FromTheWebLinkStraightUpIntoTheMailLink", {"lblWebSite", "lblEMail"}, true, true},
                      HoverCase{"OnToTheSurfaceClearsBoth", {"lblWebSite", "lblEMail", ""}, false, false},
                      HoverCase{"OnToTheFrameKeepsIt", {"lblWebSite", "Frame1"}, false, true},
                      HoverCase{"OverButtonsPictureAndLabelsKeepsIt",
                                {"lblEMail",
                                 "Frame1",
                                 "cmdOK",
                                 "cmdSysInfo",
                                 "picIcon",
                                 "Label1",
                                 "Label2",
                                 "lblVersion",
                                 "Label4",
                                 "Label5"},
                                true,
                                false},
                      HoverCase{"RepeatedMovesKeepIt", {"lblWebSite", "lblWebSite", "lblWebSite"}, false, true},
                      HoverCase{"TheSurfaceFirstThenALink", {"", "lblEMail"}, true, false},
                      HoverCase{"TheSurfaceBetweenTwoLinks", {"lblWebSite", "", "lblEMail"}, true, false},
                      HoverCase{"TheSurfaceAlone", {""}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(About, MovesOverTheMainWindowDoNotTouchTheLinks) {
    moveOverAbout("lblWebSite");
    // First a move over no control, then one over a label; neither may count as the About window's
    // surface.
    app.mouseMove(WindowId::Main, std::nullopt);
    app.mouseMove(WindowId::Main, row(WindowId::Main, "Label1"));
    EXPECT_TRUE(webUnderlined());
}

TEST_F(About, ReopenedAfterOkStartsWithoutUnderline) {
    // Both links are underlined before the window closes, so a state carried over to the new
    // window would show in either check.
    moveOverAbout("lblWebSite");
    moveOverAbout("lblEMail");
    clickAbout("cmdOK");
    click("Command1");
    EXPECT_FALSE(mailUnderlined());
    EXPECT_FALSE(webUnderlined());
}

TEST_F(About, LinksAreOpenedForTheAboutWindow) {
    struct Case {
        std::string_view link;
        std::string document;
    };
    const std::vector<Case> cases = {
        {"lblWebSite", TARVIX_HOME_PAGE},
        {"lblEMail", std::string("mailto:") + TARVIX_SUPPORT_MAIL + "?subject=Tarvix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fake.links.clear();
        clickAbout(c.link);
        // The inner parentheses keep the comma between the braces from splitting the macro's
        // arguments. Comparing the whole list also catches a link opened twice.
        EXPECT_EQ(fake.links, std::vector<LinkOpen>{(LinkOpen{WindowId::About, c.document})});
    }
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_TRUE(app.loaded(WindowId::About));
}

TEST_F(About, OkClosesOnlyTheAboutWindow) {
    clickAbout("cmdOK");
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.loaded(WindowId::Main));
    EXPECT_TRUE(fake.links.empty());
}

TEST_F(About, EnterAndEscapeEachPressOk) {
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "Escape");
        // On the first pass the window is still open from SetUp; on the second this click brings
        // it back after Enter closed it.
        click("Command1");
        ASSERT_TRUE(app.loaded(WindowId::About));
        enter ? app.defaultKey(WindowId::About) : app.cancelKey(WindowId::About);
        EXPECT_FALSE(app.loaded(WindowId::About));
        EXPECT_TRUE(app.loaded(WindowId::Main));
    }
    // Nothing is left to press once the window is gone.
    app.defaultKey(WindowId::About);
    app.cancelKey(WindowId::About);
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(fake.links.empty());
    EXPECT_TRUE(fake.messageBoxes.empty());
}

TEST_F(About, EnterPressesTheFocusedButtonOrLinkElseOk) {
    struct Case {
        const char* focus;  // nullptr: no control has the focus
        bool closes;
        std::string opens;  // the document a focused link opens
    };
    const WindowSpec& w = aboutWindow();
    // The expected number of message boxes follows from closes and opens: cmdSysInfo neither
    // closes nor opens a link, so one box is due, while each other row expects none. picIcon
    // cannot be pressed, so Enter falls through to OK as it does without a focus.
    const Case cases[] = {
        {"cmdSysInfo", false, ""},
        {"cmdOK", true, ""},
        {"picIcon", true, ""},
        {nullptr, true, ""},
        {"lblEMail", false, std::string("mailto:") + TARVIX_SUPPORT_MAIL + "?subject=Tarvix"},
        {"lblWebSite", false, TARVIX_HOME_PAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus ? c.focus : "no focus");
        // Only a case that closed the window needs it reopened; after the others it is still
        // there.
        if (!app.loaded(WindowId::About)) click("Command1");
        fake.messageBoxes.clear();
        fake.links.clear();
        // Left empty, the row tells defaultKey that no control has the focus.
        std::optional<std::size_t> row;
        if (c.focus) row = w.rowOf(c.focus);
        app.defaultKey(WindowId::About, row);
        EXPECT_EQ(app.loaded(WindowId::About), !c.closes);
        // Systeminfo, pressed: the tool is not found here, which its box says.
        EXPECT_EQ(fake.messageBoxes.size(), c.closes || !c.opens.empty() ? 0u : 1u);
        if (c.opens.empty()) {
            EXPECT_TRUE(fake.links.empty());
        } else {
            EXPECT_EQ(fake.links, std::vector<LinkOpen>{(LinkOpen{WindowId::About, c.opens})});
        }
    }
}

TEST_F(About, EscapeClosingTheLastWindowEndsTheProgram) {
    // The program outlives its main window as long as the About window is loaded; closing that one
    // then ends it.
    app.closeRequested(WindowId::Main);
    ASSERT_FALSE(app.ended());
    app.cancelKey(WindowId::About);
    EXPECT_TRUE(app.ended());
}

TEST_F(About, AKeyDoesNotPressADisabledOk) {
    // Enter without a focus and Escape both lead to cmdOK, so disabling this one button has to
    // stop both keys.
    aboutForm().cmdOK.setEnabled(false);
    app.defaultKey(WindowId::About);
    app.cancelKey(WindowId::About);
    EXPECT_TRUE(app.loaded(WindowId::About));
}

}  // namespace
}  // namespace tarvix::test
