// The About window: frame, texts, keyboard, hover underline, links, and the
// system information launcher against real registry values and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "harness.hpp"
#include "tarvix_version.h"

namespace tarvix::test {
namespace {

// Opens the About window as a user does, through the main window's button, with a new Program for
// each test. If the window does not appear, the fatal check in SetUp() keeps the test body from
// running.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        program.start();
        program.skipSplash();
        click(program.control(WindowId::Main, "Command1"));
        about = program.window(WindowId::About);
        ASSERT_TRUE(about);
    }
    // Looks the control up anew on each call, in the About window open at that moment, so it also
    // works after closing and reopening. An index of -1 stands for a control that is not part of
    // an indexed group.
    HWND at(std::string_view name, int index = -1) const { return program.control(WindowId::About, name, index); }

    Program program;
    // The handle from SetUp(). It is not updated when a test closes the window and opens another.
    HWND about = nullptr;
};

// Size and place are measured on the client area, so the result does not depend on how wide the
// system draws borders and title bar.
TEST_F(AboutWindow, IsAnOwnerlessToolWindowWhoseClientAreaStandsAtItsFixedPlace) {
    EXPECT_EQ(textOf(about), L"Info zu Tarvix");
    EXPECT_TRUE(exStyleOf(about) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(styleOf(about) & WS_SYSMENU);
    // The mask makes one check of three styles: a single one of them being set is enough to fail.
    EXPECT_FALSE(styleOf(about) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(GetWindow(about, GW_OWNER), nullptr);
    const SIZE size = clientSize(about);
    EXPECT_EQ(size.cx, 382);
    EXPECT_EQ(size.cy, 201);
    const POINT origin = clientOrigin(about);
    EXPECT_EQ(origin.x, 156);
    EXPECT_EQ(origin.y, 126);
    EXPECT_EQ(GetFocus(), at("cmdOK"));
    // A modal dialog would have disabled the main window while it is open.
    EXPECT_TRUE(IsWindowEnabled(program.window(WindowId::Main))) << "modeless";
}

TEST_F(AboutWindow, ShowsTheProductTheMakerAndTheLogo) {
    // Pairs each control's name and index with its text. The ampersand in "&Systeminfo..." is part
    // of the window text and makes S the button's Alt key.
    const std::pair<std::pair<const char*, int>, std::string> texts[] = {
        {{"lblVersion", -1}, "Version " TARVIX_VERSION_TEXT},
        {{"Label1", -1}, "Tarvix"},
        {{"Label2", -1}, "Zur Zeitsteuerung des Tarvix Prozesses."},
        {{"Frame1", -1}, "Entwickelt von:"},
        {{"Label4", 3}, TARVIX_DEVELOPER},
        {{"lblEMail", -1}, TARVIX_SUPPORT_MAIL},
        {{"lblWebSite", -1}, TARVIX_WEB_HOST},
        {{"Label5", 0}, TARVIX_RIGHTS_NOTICE},
        {{"cmdOK", -1}, "OK"},
        {{"cmdSysInfo", -1}, "&Systeminfo..."},
    };
    for (const auto& [control, text] : texts)
        EXPECT_EQ(utf8(textOf(at(control.first, control.second))), text) << control.first;

    HWND picture = at("picIcon");
    EXPECT_TRUE(exStyleOf(picture) & WS_EX_CLIENTEDGE) << "a sunken border";
    // The client area leaves out the sunken border, so 50 by 37 is the room for the picture
    // itself.
    const SIZE inner = clientSize(picture);
    EXPECT_EQ(inner.cx, 50);
    EXPECT_EQ(inner.cy, 37);
    // An empty picture box would show hardly more than its background colour; more than 20 colours
    // need a drawn image.
    EXPECT_GT(capture(picture).distinctColors(), 20u) << "the logo is drawn";
}

TEST_F(AboutWindow, OpeningItAgainBringsTheSameWindowToTheFront) {
    // The main window is made active first; otherwise About would already be in front and the last
    // check would prove nothing.
    SetActiveWindow(program.window(WindowId::Main));
    click(program.control(WindowId::Main, "Command1"));
    // The same handle means that the existing window was reused rather than a second one created.
    EXPECT_EQ(program.window(WindowId::About), about);
    EXPECT_EQ(GetActiveWindow(), about);
}

TEST_F(AboutWindow, ClosesWithOkAndOpensAfreshWithoutUnderline) {
    // Underlines the web link before closing. Without this step the final check would pass even if
    // the underline survived into the next window.
    mouseMove(at("lblWebSite"));
    click(at("cmdOK"));
    // OK destroys the window instead of hiding it, and the program goes on running without it.
    EXPECT_FALSE(IsWindow(about));
    EXPECT_FALSE(program.app().ended());

    click(program.control(WindowId::Main, "Command1"));
    HWND again = program.window(WindowId::About);
    ASSERT_TRUE(again);
    EXPECT_TRUE(IsWindowVisible(again));
    EXPECT_EQ(GetFocus(), at("cmdOK"));
    EXPECT_FALSE(program.app().about()->lblWebSite.underline());
}

TEST_F(AboutWindow, TabVisitsOkThePictureSysteminfoThenTheLinks) {
    // Starts from OK, which has the focus on opening, and ends there again, so the wrap from the
    // last link to the first stop is covered too. Plain labels are passed over.
    for (const char* next : {"picIcon", "cmdSysInfo", "lblEMail", "lblWebSite", "cmdOK"}) {
        program.key(VK_TAB);
        EXPECT_EQ(GetFocus(), at(next)) << next;
    }
}

// By keyboard alone: Tab to a link, Enter or Space opens it, and the window
// stays; Escape still closes it.
TEST_F(AboutWindow, TheLinksOpenWithEnterAndSpaceWhereTabLeavesTheFocus) {
    // One key press and its expected result. The steps build on each other, since each key acts
    // where the previous one left the focus.
    struct Step {
        WPARAM key;
        const char* focus;   // where the focus is after the key
        const char* opened;  // the document handed to the shell, or nullptr
    };
    // A named string, because the steps keep pointers into it; a temporary would be gone before
    // the loop reads them.
    const std::string mail = "mailto:" TARVIX_SUPPORT_MAIL "?subject=Tarvix";
    const Step steps[] = {
        {VK_TAB, "picIcon", nullptr},
        {VK_TAB, "cmdSysInfo", nullptr},
        {VK_TAB, "lblEMail", nullptr},
        {VK_RETURN, "lblEMail", mail.c_str()},
        {VK_SPACE, "lblEMail", mail.c_str()},
        {VK_TAB, "lblWebSite", nullptr},
        {VK_RETURN, "lblWebSite", TARVIX_HOME_PAGE},
        {VK_SPACE, "lblWebSite", TARVIX_HOME_PAGE},
    };
    // A reference to the platform's list, so its size grows as keys open documents.
    auto& opens = program.platform.opens;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.focus);
        // Comparing with the count before the key shows that one press opens exactly one document,
        // also when the same document is opened twice in a row.
        const std::size_t before = opens.size();
        program.key(s.key);
        // Fatal on purpose: the checks below look for controls in this window and mean nothing
        // once it is gone.
        ASSERT_TRUE(IsWindow(about)) << "the window stays open";
        EXPECT_EQ(GetFocus(), at(s.focus));
        if (!s.opened) {
            EXPECT_EQ(opens.size(), before);
            continue;
        }
        ASSERT_EQ(opens.size(), before + 1);
        EXPECT_EQ(opens.back().document, s.opened);
        EXPECT_EQ(opens.back().owner, about);
    }
    program.key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(about));
}

// Each stop of the Tab key shows the focus: a focus rectangle around a link's
// text and inside the logo's border.
TEST_F(AboutWindow, TheLinksAndTheLogoShowTheFocus) {
    // Compares two pictures of the same control, one without and one with the focus, so no colour
    // or exact place of the rectangle has to be known.
    for (const char* name : {"picIcon", "lblEMail", "lblWebSite"}) {
        SCOPED_TRACE(name);
        HWND h = at(name);
        // Moves the focus away first, so that the first picture really shows the control without
        // it.
        SetFocus(at("cmdOK"));
        const Pixels without = capture(h);
        SetFocus(h);
        ASSERT_EQ(GetFocus(), h);
        const Pixels with = capture(h);
        ASSERT_EQ(with.colors.size(), without.colors.size());
        // A rectangle: changes along its top and its bottom edge.
        int changed = 0, top = with.height, bottom = -1;
        // Collects the highest and lowest changed row. If nothing changed, top is still the height
        // and bottom -1, which makes bottom - top negative and fails the check below.
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                if (with.at(x, y) != without.at(x, y)) {
                    ++changed;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(changed, 20);
        // The changes must span at least half the height, which tells a rectangle from a single
        // line such as an underline.
        EXPECT_GE(bottom - top, with.height / 2);
        SetFocus(at("cmdOK"));
        EXPECT_EQ(capture(h).colors, without.colors) << "gone with the focus";
    }
}

// One key press in the About window, given the control that has the focus, and which of two
// outcomes must follow: the window closes, or the launcher reports that it found nothing.
struct Key {
    const char* name;
    const char* focus;
    WPARAM key;   // 0: Alt+S
    bool closes;  // else the system information launcher runs
};

class AboutKeys : public ::testing::TestWithParam<Key> {};

// Builds its own Program, since a parameterized test cannot use the AboutWindow fixture as it
// stands.
TEST_P(AboutKeys, PressOkOrSysteminfo) {
    const Key& k = GetParam();
    Program program;
    program.start();
    program.skipSplash();
    click(program.control(WindowId::Main, "Command1"));
    HWND about = program.window(WindowId::About);
    HWND focus = program.control(WindowId::About, k.focus);
    SetFocus(focus);
    // Created before the key press, so that it is already there when the box opens.
    MessageBoxes boxes;  // no registry values in this test: the launcher says so
    if (k.key)
        program.key(k.key);
    else
        program.altKey(L's');
    program.pump(20);

    // Covers both directions: the window must be gone for the closing keys and must still exist
    // for the others.
    EXPECT_EQ(IsWindow(about) == FALSE, k.closes);
    const auto seen = boxes.seen();
    if (k.closes) {
        EXPECT_TRUE(seen.empty());
    } else {
        // Fatal, because the next lines read seen[0], which does not exist in an empty list.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, L"Systeminformationen sind momentan nicht verfügbar");
        EXPECT_EQ(seen[0].caption, L"Tarvix");
        EXPECT_EQ(seen[0].owner, about);
        EXPECT_TRUE(IsWindowVisible(about)) << "the window stays open";
        // Closed, the box hands the keyboard back to where it was in About.
        EXPECT_TRUE(program.pumpUntil([&] { return GetActiveWindow() == about; }, 5000));
        EXPECT_TRUE(IsChild(about, GetFocus()));
        // Only the keys pressed on a focused control must find the focus there again. After Alt+S
        // it is enough that it is somewhere in About.
        if (k.key) {
            EXPECT_EQ(GetFocus(), focus);
        }
    }
}

// Enter on the picture closes the window as OK does, while on the system information button it
// presses that button. Escape closes from either. The last argument supplies the test names.
INSTANTIATE_TEST_SUITE_P(Keys,
                         AboutKeys,
                         ::testing::Values(Key{"EnterOnOk", "cmdOK", VK_RETURN, true},
                                           Key{"EscapeOnOk", "cmdOK", VK_ESCAPE, true},
                                           Key{"EnterOnThePicture", "picIcon", VK_RETURN, true},
                                           Key{"EscapeOnSysteminfo", "cmdSysInfo", VK_ESCAPE, true},
                                           Key{"EnterOnSysteminfo", "cmdSysInfo", VK_RETURN, false},
                                           Key{"AltS", "cmdOK", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the hover underline of the link labels ---

bool underlined(HWND label) {
    // An underline is a long unbroken run of the text colour; letters alone
    // make only short ones.
    const Pixels p = capture(label);
    // Accepts strongly blue pixels: blue above 160, red and green below 110, which leaves room for
    // smoothed edges. The run must exceed 30 pixels, longer than a stroke of a letter.
    return p.longestRun([](COLORREF c) { return GetBValue(c) > 160 && GetRValue(c) < 110 && GetGValue(c) < 110; }) > 30;
}

// A path of the pointer and the state of both links at its end; the underlines are checked once,
// after the last move.
struct Hover {
    const char* name;
    std::vector<const char*> over;  // "" is the window's own surface
    bool mail, web;
};

class LinkHover : public ::testing::TestWithParam<Hover> {};

// Pins down when an underline goes: moving on to another control keeps it, and only the window's
// own surface clears it.
TEST_P(LinkHover, UnderlinesUntilThePointerReachesTheWindowsOwnSurface) {
    const Hover& h = GetParam();
    Program program;
    program.start();
    program.skipSplash();
    click(program.control(WindowId::Main, "Command1"));
    // The test on *name tells the empty string from a control name and sends that move to the
    // window itself.
    for (const char* name : h.over)
        mouseMove(*name ? program.control(WindowId::About, name) : program.window(WindowId::About));
    EXPECT_EQ(underlined(program.control(WindowId::About, "lblEMail")), h.mail);
    EXPECT_EQ(underlined(program.control(WindowId::About, "lblWebSite")), h.web);
}

// Going from the web link to the mail link leaves both underlined, since the surface was not
// touched in between. The same path with "" added clears both at once.
INSTANTIATE_TEST_SUITE_P(
    Moves,
    LinkHover,
    ::testing::Values(
        Hover{"Nothing", {}, false, false},
        Hover{"OverTheWebLink", {"lblWebSite"}, false, true},
        Hover{"FromTheWebLinkUpToTheMailLink", {"lblWebSite", "lblEMail"}, true, true},
        Hover{"OnToTheSurface", {"lblWebSite", "lblEMail", ""}, false, false},
        Hover{"OnToTheFrameAndRestingThere", {"lblWebSite", "Frame1", "Frame1"}, false, true},
        Hover{"OverButtonsPictureAndLabels", {"lblEMail", "cmdOK", "picIcon", "Label2", "Label1"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The underlines are cleared on the window's own surface, so it matters which window gets the
// mouse. A standard static control may let the pointer through to its parent; here the label and
// the frame must be the receivers themselves.
TEST_F(AboutWindow, TheMouseReachesTheSurfaceOnlyWhereNoControlCovers) {
    struct Spot {
        POINT client;  // pixels in the About window's client area
        HWND receiver;
    };
    const Spot spots[] = {
        {{70, 95}, at("Frame1")},   // inside the frame, beside the labels
        {{100, 68}, at("Label2")},  // a plain label
        {{30, 35}, at("picIcon")},
        {{200, 168}, about},  // on the separator line
        {{5, 5}, about},
    };
    for (const Spot& s : spots) {
        // Converts a copy, so that a failure message can still name the client coordinates from
        // the table.
        POINT screen = s.client;
        ClientToScreen(about, &screen);
        EXPECT_EQ(WindowFromPoint(screen), s.receiver) << s.client.x << "," << s.client.y;
    }
}

// Clicks the web link first and the mail link second; the list keeps that order, and the expected
// documents follow it.
TEST_F(AboutWindow, LinkLabelsHandTheirDocumentToTheShell) {
    mouseClick(at("lblWebSite"));
    mouseClick(at("lblEMail"));
    const auto& opens = program.platform.opens;
    // Guards the indexing below, and shows that each click opened one document.
    ASSERT_EQ(opens.size(), 2u);
    const std::string documents[] = {TARVIX_HOME_PAGE, "mailto:" TARVIX_SUPPORT_MAIL "?subject=Tarvix"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(opens[i].owner, about);
        EXPECT_EQ(opens[i].operation, "open");
        EXPECT_EQ(opens[i].document, documents[i]);
        // Checks that the parameters are a null pointer, not merely an empty string.
        EXPECT_TRUE(opens[i].parametersNull);
        EXPECT_EQ(opens[i].directory, "C:\\");
        EXPECT_EQ(opens[i].showCommand, SW_SHOW);
    }
    EXPECT_TRUE(IsWindowVisible(about));
}

TEST_F(AboutWindow, TheDeveloperAndTheLinksShowTheirTextAsTooltip) {
    // Both links and the one indexed label must have a tooltip equal to their own text; index 3
    // selects the label from its group.
    for (const auto& [name, index] : {std::pair{"Label4", 3}, std::pair{"lblEMail", -1}, std::pair{"lblWebSite", -1}})
        EXPECT_EQ(tooltipOf(about, at(name, index)), textOf(at(name, index))) << name;
    // The counter-check: the button has a text but no tooltip, so tooltipOf() does not simply
    // return the window text.
    EXPECT_EQ(tooltipOf(about, at("cmdOK")), L"");
}

// --- the system information launcher ---

// Registry values and files for one case, in the test's own Wine prefix;
// removed again when the case ends.
class SysInfoPlaces {
public:
    // The two places the launcher reads: PATH under this key names the tool itself, MSINFO under
    // the next one names the folder that holds it.
    static constexpr const char* kToolKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    static constexpr const char* kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

    SysInfoPlaces() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps the folders of test runs apart that overlap in time. GetTempPathA
        // returns a path ending in a backslash, so the name is appended directly.
        folder_ = std::string(temp) + "tarvix-sysinfo-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        // Clears values that an interrupted run may have left; they would otherwise decide the
        // outcome of a case that sets up none.
        removeValues();
    }
    ~SysInfoPlaces() {
        removeValues();
        // Backwards, because a folder is listed before the file made inside it and can be removed
        // only once it is empty.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            // Resets the attributes a case has set, such as hidden, before the deletion.
            SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            // DeleteFileA fails on a folder, and that failure selects the other call, so the list
            // need not record which kind an entry is.
            if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
        }
        // Comes last, since RemoveDirectoryA removes only an empty folder.
        RemoveDirectoryA(folder_.c_str());
    }
    const std::string& folder() const { return folder_; }

    // Stores exactly the bytes given, with no terminator added, so that a case can write an
    // unusual value. The key is created if it is missing; failing to open it throws, which fails
    // the test.
    void value(const char* key, const char* name, DWORD type, const std::string& bytes) {
        HKEY h = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
            ERROR_SUCCESS)
            throw std::runtime_error("cannot write the registry");
        RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
        RegCloseKey(h);
    }
    // A text value as usual: with its terminating zero byte.
    void text(const char* key, const char* name, const std::string& s) { value(key, name, REG_SZ, s + '\0'); }

    // Makes a small file below the test folder and returns its full path. One level of subfolder
    // is handled: for "with blank\\msinfo32.exe" the part before the first backslash is created
    // first.
    std::string file(const std::string& relative, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        const std::string path = folder_ + "\\" + relative;
        if (const auto slash = relative.find('\\'); slash != std::string::npos) directory(relative.substr(0, slash));
        // Two bytes are enough for a file that only has to exist. The temporary stream closes at
        // the end of the statement, before the attributes are set.
        std::ofstream(path) << "MZ";
        SetFileAttributesA(path.c_str(), attributes);
        // Entered after its folder, which the destructor's backward walk relies on.
        made_.push_back(path);
        return path;
    }
    std::string directory(const std::string& relative) {
        const std::string path = folder_ + "\\" + relative;
        // Only a folder created by this call is entered, so asking for the same one twice does not
        // list it twice.
        if (CreateDirectoryA(path.c_str(), nullptr)) made_.push_back(path);
        return path;
    }

private:
    static void removeValue(const char* key, const char* name) {
        HKEY h = nullptr;
        // A key that does not exist holds no value, so there is nothing to do. Only values are
        // removed; a key that value() created stays.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return;
        RegDeleteValueA(h, name);
        RegCloseKey(h);
    }
    // Covers the two values the cases use. A case that writes another value has to add it here, or
    // it would outlast the test.
    static void removeValues() {
        removeValue(kToolKey, "PATH");
        removeValue(kLocationKey, "MSINFO");
    }
    std::string folder_;
    std::vector<std::string> made_;
};

// A case prepares its surroundings in a function, because the paths it writes are known only once
// SysInfoPlaces has made its folder.
struct SysInfoCase {
    const char* name;
    // Sets up the registry and files; gives the command line that must reach
    // the launcher, or "" when the message must show instead.
    std::function<std::string(SysInfoPlaces&)> setUp;
    // The command line handed to the launcher stays unquoted either way; this concerns only the
    // form in which it would be started.
    bool quoted = false;  // the program part reaches CreateProcess in quotes
};

class SysInfo : public ::testing::TestWithParam<SysInfoCase> {};

TEST_P(SysInfo, StartsTheToolTheRegistryNamesOrSaysItIsNotAvailable) {
    Program program;
    program.start();
    program.skipSplash();
    click(program.control(WindowId::Main, "Command1"));
    HWND about = program.window(WindowId::About);
    SysInfoPlaces places;
    // Runs after About has opened but before the click, so the values must be found when the
    // button is pressed.
    const std::string expected = GetParam().setUp(places);

    MessageBoxes boxes;
    click(program.control(WindowId::About, "cmdSysInfo"));
    const auto seen = boxes.seen();
    const auto& launches = program.platform.launches;

    EXPECT_TRUE(IsWindowVisible(about));
    if (expected.empty()) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, L"Systeminformationen sind momentan nicht verfügbar");
        // An attempt may be recorded even here, for instance for a path to a missing file; what
        // counts is that none would have started anything.
        for (const Launch& l : launches) EXPECT_EQ(l.wouldStart, "") << "nothing may start: " << l.commandLine;
    } else {
        EXPECT_TRUE(seen.empty());
        // Exactly one attempt: finding the tool through one value must not lead to a second launch
        // through the other.
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].commandLine, expected);
        EXPECT_EQ(launches[0].state, WindowState::NormalFocus);
        EXPECT_FALSE(launches[0].systemTool);
        // The quotes enclose the whole expected string, which is a path without arguments in these
        // cases.
        EXPECT_EQ(launches[0].wouldStart, GetParam().quoted ? "\"" + expected + "\"" : expected);
    }
}

using P = SysInfoPlaces;

INSTANTIATE_TEST_SUITE_P(
    Registry,
    SysInfo,
    ::testing::Values(SysInfoCase{"ThePathValueNamesTheTool",
                                  [](P& p) {
                                      const std::string tool = p.file("msinfo32.exe");
                                      p.text(P::kToolKey, "PATH", tool);
                                      return tool;
                                  }},
                      SysInfoCase{"APathWithABlankIsQuotedSoNoShorterPrefixRuns",
                                  [](P& p) {
                                      p.file("with.exe");  // planted where "...\\with blank\\..." would find it
                                      // Unquoted, "...\\with blank\\msinfo32.exe" would be tried
                                      // by CreateProcess as "...\\with" first, with .exe added,
                                      // and would hit the planted file. The expected start is
                                      // therefore the quoted path.
                                      const std::string tool = p.file("with blank\\msinfo32.exe");
                                      p.text(P::kToolKey, "PATH", tool);
                                      return tool;
                                  },
                                  true},
                      SysInfoCase{"APathStoredWithoutItsZeroByte",
                                  [](P& p) {
                                      const std::string tool = p.file("msinfo32.exe");
                                      // The length passed to the registry stops at the last
                                      // letter. Code that always cut off a final byte would look
                                      // for "msinfo32.ex" and find nothing.
                                      p.value(P::kToolKey, "PATH", REG_SZ, tool);
                                      return tool;
                                  }},
                      SysInfoCase{"APathNamingAMissingFileIsNotFollowedByTheFolderValue",
                                  [](P& p) {
                                      // A tool that would work is placed in the folder on purpose:
                                      // the PATH value exists, so it decides alone, and its
                                      // missing file leads to the message.
                                      p.text(P::kToolKey, "PATH", p.folder() + "\\missing.exe");
                                      p.file("MSINFO32.EXE");
                                      p.text(P::kLocationKey, "MSINFO", p.folder());
                                      return std::string();
                                  }},
                      SysInfoCase{"TheFolderValueHoldingTheTool",
                                  [](P& p) {
                                      // Without a PATH value the folder is used, and the launcher
                                      // adds a backslash and the file name to it, as the returned
                                      // command line shows.
                                      p.file("MSINFO32.EXE");
                                      p.text(P::kLocationKey, "MSINFO", p.folder());
                                      return p.folder() + "\\MSINFO32.EXE";
                                  }},
                      SysInfoCase{"TheFolderValueHoldingAHiddenTool",
                                  [](P& p) {
                                      // The file is there but hidden, and the launcher must treat
                                      // it as not found.
                                      p.file("MSINFO32.EXE", FILE_ATTRIBUTE_HIDDEN);
                                      p.text(P::kLocationKey, "MSINFO", p.folder());
                                      return std::string();
                                  }},
                      SysInfoCase{"TheFolderValueHoldingAFolderNamedLikeTheTool",
                                  [](P& p) {
                                      // The name exists but belongs to a folder, so a check that
                                      // merely asked whether the path exists would wrongly accept
                                      // it.
                                      p.directory("MSINFO32.EXE");
                                      p.text(P::kLocationKey, "MSINFO", p.folder());
                                      return std::string();
                                  }},
                      SysInfoCase{"NoValueAtAll", [](P&) { return std::string(); }},
                      SysInfoCase{"AnExpandablePathIsReadAsEmpty",
                                  [](P& p) {
                                      // The named file exists and the bytes are those of a normal
                                      // text value, so the type alone makes the difference.
                                      p.value(P::kToolKey, "PATH", REG_EXPAND_SZ, p.file("msinfo32.exe") + '\0');
                                      return std::string();
                                  }},
                      SysInfoCase{"AnEmptyPathValue",
                                  [](P& p) {
                                      // Zero bytes, not even a terminator. The value still counts
                                      // as present, so the valid folder value is not consulted and
                                      // the message shows.
                                      p.value(P::kToolKey, "PATH", REG_SZ, "");
                                      p.file("MSINFO32.EXE");
                                      p.text(P::kLocationKey, "MSINFO", p.folder());
                                      return std::string();
                                  }},
                      SysInfoCase{"APathTooLongForTheBufferCountsAsMissing",
                                  [](P& p) {
                                      // Unlike an empty value, one that does not fit counts as
                                      // absent, so the launcher goes on to the folder value and
                                      // starts the tool from there.
                                      p.text(P::kToolKey, "PATH", std::string(1024, 'x'));  // 1025 bytes with the zero
                                      p.file("MSINFO32.EXE");
                                      p.text(P::kLocationKey, "MSINFO", p.folder());
                                      return p.folder() + "\\MSINFO32.EXE";
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::test
