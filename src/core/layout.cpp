/*
 * Keeps the constant tables that describe each window and its controls, and answers questions
 * about them by scanning rows. A caller gets a window's record from windowSpec or one of its three
 * shorthands, then works with row numbers, which are positions in that window's control table.
 * Positions build on one another: a row's container is looked up by name, its offsets are added,
 * and a line's ends are derived from the result. Nothing here changes at run time, so references,
 * pointers and spans into the tables stay valid for the whole program.
 */
#include "layout.hpp"

#include <algorithm>
#include <stdexcept>

#include "power.hpp"
#include "tarvix_version.h"

namespace tarvix {

// The face is compared exactly, case included, so "arial" finds nothing.
std::span<const std::string_view> fontSubstitutes(std::string_view face) {
    // These arrays must be static: the function returns a span that only points at them, and it
    // would dangle if they were ordinary locals.
    static constexpr std::string_view kSansSerif[] = {
        "Microsoft Sans Serif", "Tahoma", "DejaVu Sans", "Arial", "Liberation Sans"};
    static constexpr std::string_view kVerdana[] = {
        "DejaVu Sans", "Bitstream Vera Sans", "Tahoma", "Arial", "Liberation Sans"};
    static constexpr std::string_view kArial[] = {"Liberation Sans", "Arimo", "Helvetica", "Tahoma", "DejaVu Sans"};
    if (face == "MS Sans Serif") return kSansSerif;
    if (face == "Verdana") return kVerdana;
    if (face == "Arial") return kArial;
    return {};
}
namespace {

// Blue sits in the third byte, so this is 0x00C00000, not 0x000000C0.
constexpr Color kCaptionBlue = rgb(0, 0, 192);

// One row a control, kept as written so that a row reads like the design.
// clang-format off
constexpr ControlSpec kStartControls[] = {
    {.name = "Timer1", .kind = Kind::Timer, .enabled = true, .interval = 800},
};

// Row order carries meaning: it decides which control lies above another within a layer, breaks
// ties in tab order and supplies the option group's number. Coordinates depend on the container:
// txtStd lies directly on the window at top 1080, while txtSek lies in Frame1 at top 480, and 600
// + 480 puts both on one line. Containers are linked by name, so renaming Frame1 means changing
// each row that refers to it. The clock-time fields start disabled to match opt 0, the countdown
// choice, being selected.
constexpr ControlSpec kMainControls[] = {
    {.name = "Label1", .kind = Kind::Label, .left = 360, .top = 120, .width = 2775, .height = 495, .tabIndex = 0,
     .caption = ".: Tarvix :.", .font = &kVerdana12Bold, .foreColor = kTitleBrown},
    {.name = "Command1", .kind = Kind::Button, .left = 3360, .top = 120, .width = 615, .height = 375, .tabIndex = 1,
     .caption = "Info", .tooltip = "Informationen zum Programm und dem Entwickler", .helpCursor = true},
    {.name = "Label6", .kind = Kind::Label, .left = 3645, .top = 4080, .width = 735, .height = 255, .tabIndex = 2,
     .caption = "V." TARVIX_VERSION_TEXT},
    {.name = "Frame1", .kind = Kind::Frame, .left = 240, .top = 600, .width = 3735, .height = 1575, .tabIndex = 3,
     .caption = "Einstellungen:"},
    {.name = "vsMin", .kind = Kind::Spinner, .left = 2400, .top = 1080, .width = 200, .height = 300, .tabIndex = 4,
     .valueAtTop = 59, .valueAtBottom = 0},
    {.name = "vsStd", .kind = Kind::Spinner, .left = 1560, .top = 1080, .width = 200, .height = 300, .tabIndex = 5,
     .valueAtTop = 23, .valueAtBottom = 0},
    {.name = "txtStd", .kind = Kind::TextBox, .left = 1080, .top = 1080, .width = 495, .height = 315, .tabIndex = 6,
     .caption = "0", .maxLength = 3},
    {.name = "txtMin", .kind = Kind::TextBox, .left = 1920, .top = 1080, .width = 495, .height = 315, .tabIndex = 7,
     .caption = "00", .maxLength = 2},
    {.name = "vsSek", .kind = Kind::Spinner, .container = "Frame1", .left = 3000, .top = 480, .width = 200,
     .height = 300, .tabIndex = 8, .valueAtTop = 59, .valueAtBottom = 0},
    {.name = "txtSek", .kind = Kind::TextBox, .container = "Frame1", .left = 2520, .top = 480, .width = 495,
     .height = 315, .tabIndex = 9, .caption = "00", .maxLength = 2},
    {.name = "lbl3", .index = 0, .kind = Kind::Label, .container = "Frame1", .left = 840, .top = 240, .width = 855,
     .height = 255, .tabIndex = 10, .caption = "Stunden:", .foreColor = kCaptionBlue},
    {.name = "lbl3", .index = 1, .kind = Kind::Label, .container = "Frame1", .left = 2520, .top = 240, .width = 855,
     .height = 255, .tabIndex = 11, .caption = "Sekunden:", .foreColor = kCaptionBlue},
    {.name = "lbl3", .index = 2, .kind = Kind::Label, .container = "Frame1", .left = 1680, .top = 240, .width = 735,
     .height = 255, .tabIndex = 12, .caption = "Minuten:", .foreColor = kCaptionBlue},
    {.name = "cmd_start", .kind = Kind::Button, .left = 720, .top = 3960, .width = 1245, .height = 345,
     .tabIndex = 13, .caption = "Starten"},
    {.name = "cmd_stop", .kind = Kind::Button, .left = 2280, .top = 3960, .width = 1245, .height = 345,
     .tabIndex = 14, .caption = "Stoppen", .enabled = false},
    {.name = "Frame2", .kind = Kind::Frame, .left = 240, .top = 2280, .width = 3735, .height = 735, .tabIndex = 15,
     .caption = "Modus:"},
    {.name = "cmbmodus", .kind = Kind::ComboBox, .left = 960, .top = 2520, .width = 2295, .height = 315,
     .tabIndex = 16, .items = kPowerModes},
    {.name = "Frame3", .kind = Kind::Frame, .left = 240, .top = 3120, .width = 3735, .height = 615, .tabIndex = 17,
     .caption = "Status:"},
    {.name = "Label5", .kind = Kind::Label, .container = "Frame3", .left = 240, .top = 240, .width = 3135,
     .height = 255, .tabIndex = 18, .caption = "Tarvix ist bereit", .font = &kSansSerifBold,
     .foreColor = kStatusRed},
    {.name = "opt", .index = 0, .kind = Kind::OptionButton, .container = "Frame1", .left = 120, .top = 480,
     .width = 615, .height = 255, .tabIndex = 19, .caption = "In:", .selected = true},
    {.name = "opt", .index = 1, .kind = Kind::OptionButton, .container = "Frame1", .left = 120, .top = 1100,
     .width = 615, .height = 255, .tabIndex = 20, .caption = "Um:"},
    {.name = "txtStd2", .kind = Kind::TextBox, .container = "Frame1", .left = 840, .top = 1100, .width = 495,
     .height = 315, .tabIndex = 21, .caption = "00", .enabled = false, .maxLength = 3},
    {.name = "vsStd2", .kind = Kind::Spinner, .container = "Frame1", .left = 1320, .top = 1100, .width = 200,
     .height = 300, .tabIndex = 22, .enabled = false, .valueAtTop = 23, .valueAtBottom = 0},
    {.name = "txtMin2", .kind = Kind::TextBox, .container = "Frame1", .left = 1680, .top = 1100, .width = 495,
     .height = 315, .tabIndex = 23, .caption = "00", .enabled = false, .maxLength = 2},
    {.name = "txtSek2", .kind = Kind::TextBox, .container = "Frame1", .left = 2520, .top = 1100, .width = 495,
     .height = 315, .tabIndex = 24, .caption = "00", .enabled = false, .maxLength = 2},
    {.name = "vsMin2", .kind = Kind::Spinner, .container = "Frame1", .left = 2160, .top = 1100, .width = 200,
     .height = 300, .tabIndex = 25, .enabled = false, .valueAtTop = 59, .valueAtBottom = 0},
    {.name = "vsSek2", .kind = Kind::Spinner, .container = "Frame1", .left = 3000, .top = 1100, .width = 200,
     .height = 300, .tabIndex = 26, .enabled = false, .valueAtTop = 59, .valueAtBottom = 0},
    {.name = "lbl7", .kind = Kind::Label, .container = "Frame1", .left = 1500, .top = 1150, .width = 2055,
     .height = 255, .tabIndex = 27, .caption = " :             :             Uhr", .font = &kSansSerifBold,
     .enabled = false},
    {.name = "Line1", .kind = Kind::Line, .container = "Frame1", .left = 0, .top = 900, .width = 3720, .height = 900,
     .foreColor = kSysInactiveCaption},
    {.name = "Timer1", .kind = Kind::Timer, .enabled = false, .interval = 1000},
    {.name = "tblink", .kind = Kind::Timer, .enabled = false, .interval = 500},
    {.name = "tblink2", .kind = Kind::Timer, .enabled = false, .interval = 500},
};

// cmdOK is both default and cancel button, so Enter and Escape can both lead to row 0. Label4,
// Label5 and Line1 carry an index, so a lookup must pass 3, 0 and 1 for them; the name alone finds
// nothing.
constexpr ControlSpec kAboutControls[] = {
    {.name = "cmdOK", .kind = Kind::Button, .left = 3000, .top = 2640, .width = 1260, .height = 345, .tabIndex = 0,
     .caption = "OK", .isDefault = true, .isCancel = true},
    {.name = "picIcon", .kind = Kind::PictureBox, .left = 120, .top = 240, .width = 810, .height = 615, .tabIndex = 1,
     .picture = Picture::Logo},
    {.name = "cmdSysInfo", .kind = Kind::Button, .left = 4440, .top = 2640, .width = 1245, .height = 345,
     .tabIndex = 2, .caption = "&Systeminfo..."},
    {.name = "lblVersion", .kind = Kind::Label, .left = 1050, .top = 720, .width = 3885, .height = 225, .tabIndex = 3,
     .caption = "Version " TARVIX_VERSION_TEXT},
    {.name = "Label1", .kind = Kind::Label, .left = 960, .top = 240, .width = 3255, .height = 255, .tabIndex = 4,
     .caption = TARVIX_TITLE, .font = &kSansSerif12Bold, .foreColor = kTitleBrown},
    {.name = "Label2", .kind = Kind::Label, .left = 1080, .top = 960, .width = 3375, .height = 255, .tabIndex = 5,
     .caption = TARVIX_FILE_DESCRIPTION, .foreColor = rgb(64, 64, 64)},
    {.name = "Frame1", .kind = Kind::Frame, .left = 960, .top = 1320, .width = 4455, .height = 1095, .tabIndex = 6,
     .caption = "Entwickelt von:"},
    {.name = "Label4", .index = 3, .kind = Kind::Label, .container = "Frame1", .left = 240, .top = 240,
     .width = 1335, .height = 255, .tabIndex = 7, .caption = TARVIX_DEVELOPER, .font = &kSansSerifBold,
     .foreColor = rgb(128, 0, 0), .tooltip = TARVIX_DEVELOPER},
    {.name = "Label5", .index = 0, .kind = Kind::Label, .left = 120, .top = 2760, .width = 2535, .height = 255,
     .tabIndex = 8, .caption = TARVIX_RIGHTS_NOTICE},
    {.name = "lblEMail", .kind = Kind::Label, .container = "Frame1", .left = 240, .top = 480, .width = 1575,
     .height = 255, .tabIndex = 9, .caption = TARVIX_SUPPORT_MAIL, .font = &kArial9, .foreColor = rgb(0, 0, 255),
     .tooltip = TARVIX_SUPPORT_MAIL, .link = true},
    {.name = "lblWebSite", .kind = Kind::Label, .container = "Frame1", .left = 240, .top = 720, .width = 1575,
     .height = 255, .tabIndex = 10, .caption = TARVIX_WEB_HOST, .font = &kArial9, .foreColor = rgb(0, 0, 255),
     .tooltip = TARVIX_WEB_HOST, .link = true},
    {.name = "Line1", .index = 1, .kind = Kind::Line, .left = 120, .top = 2520, .width = 5640, .height = 2520,
     .foreColor = rgb(128, 128, 128)},
};

// The About window, a tool window, shows no icon.
constexpr WindowSpec kWindows[] = {
    {WindowId::Start, "start", "Form1", Border::None, false, false, 7650, 5835, Placement::CenterScreen, 0, 0,
     false, kSansSerif, Icon::Splash, Picture::SplashJpeg, kStartControls},
    {WindowId::Main, "main", TARVIX_TITLE, Border::FixedSingle, true, false, 4230, 4365, Placement::CenterScreen, 0,
     0, true, kSansSerif, Icon::Program, Picture::None, kMainControls},
    {WindowId::About, "frmAbout", "Info zu " TARVIX_TITLE, Border::FixedToolWindow, false, false, 5730, 3015,
     Placement::Fixed, 2340, 1890, false, kSansSerif, Icon::None, Picture::None, kAboutControls},
};

// clang-format on

static_assert(std::size(kWindows) == kWindowCount);
// windowSpec picks a record by position and never looks at its id, so two swapped rows would hand
// out the wrong window. This check turns such a swap into a compile error.
static_assert(std::ranges::equal(kWindows, kWindowIds, {}, &WindowSpec::id));

}  // namespace

// Both name and index must match, and the first such row wins. Members of a control array are not
// found with the default index -1: in the main window find("lbl3") gives nullptr, while
// find("lbl3", 1) gives the "Sekunden:" label.
const ControlSpec* WindowSpec::find(std::string_view n, int i) const {
    // The loop variable has to be a reference: the address returned must lie in the table itself,
    // because rowOf subtracts the table's start from it.
    for (const auto& c : controls)
        if (c.name == n && c.index == i) return &c;
    return nullptr;
}

// For callers that rely on the control being there: a missing one raises an exception, where find
// returns nullptr.
std::size_t WindowSpec::rowOf(std::string_view n, int i) const {
    const ControlSpec* c = find(n, i);
    if (!c) throw std::out_of_range("no such control");
    return static_cast<std::size_t>(c - controls.data());
}

// Only the position is shifted; width and height are passed through as stored. For txtSek, 2520,
// 480 plus Frame1's 240, 600 gives 2760, 1080. The row is not checked, so it must be below
// controls.size().
TwipsRect WindowSpec::clientRect(std::size_t row) const {
    const ControlSpec& c = controls[row];
    TwipsRect r{c.left, c.top, c.width, c.height};
    // Containers may nest; a table without cycles has fewer levels than rows.
    std::string_view container = c.container;
    // Each pass climbs one container outwards and ends at the one placed directly on the window.
    // The level limit makes the loop finish even if containers name each other in a circle.
    for (std::size_t level = 0; !container.empty() && level < controls.size(); ++level) {
        // The default index applies here, so a container has to be a row with index -1; an element
        // of a control array cannot serve as one.
        const ControlSpec* frame = find(container);
        // A misspelt container name ends here, so the control is not silently placed as if it lay
        // on the window itself.
        if (!frame) throw std::out_of_range("no such container");
        r.left += frame->left;
        r.top += frame->top;
        container = frame->container;
    }
    return r;
}

TwipsLine WindowSpec::clientLine(std::size_t row) const {
    // In every other kind width and height are sizes, and the sum below would turn them into a
    // meaningless end point.
    if (controls[row].kind != Kind::Line) throw std::invalid_argument("not a line");
    // A line keeps its second end in width and height; both ends move with the container.
    const TwipsRect r = clientRect(row);
    const ControlSpec& c = controls[row];
    // r.left - c.left leaves just the containers' offset, which is then added to the second end.
    // The main window's Line1 is stored as 0, 900 to 3720, 900 in Frame1 at 240, 600, so it
    // becomes 240, 1500 to 3960, 1500.
    return {r.left, r.top, r.left - c.left + c.width, r.top - c.top + c.height};
}

// Row 0 is a valid answer, as cmdOK in the About window shows, so callers must test whether there
// is a value and not whether the number is zero. The main window marks no default button and
// yields nullopt.
std::optional<std::size_t> WindowSpec::defaultButton() const {
    for (std::size_t row = 0; row < controls.size(); ++row)
        if (controls[row].isDefault) return row;
    return std::nullopt;
}

// The first marked row wins, as with the default button.
std::optional<std::size_t> WindowSpec::cancelButton() const {
    for (std::size_t row = 0; row < controls.size(); ++row)
        if (controls[row].isCancel) return row;
    return std::nullopt;
}

std::optional<std::size_t> WindowSpec::enterButton(std::optional<std::size_t> focusedRow) const {
    // The range test must come before the table is indexed; no focus or a row beyond the table
    // falls through to the default button. In the About window, focus on cmdSysInfo gives row 2,
    // but focus on picIcon gives row 0, cmdOK.
    if (focusedRow && *focusedRow < controls.size() &&
        (controls[*focusedRow].kind == Kind::Button || controls[*focusedRow].link))
        return focusedRow;
    return defaultButton();
}

// Rows are sorted into layers by kind. In the About window this gives rows 0 to 5 and 7 to 10,
// then the line in row 11, then the frame in row 6.
std::vector<std::size_t> WindowSpec::stackingOrder() const {
    const auto layer = [this](std::size_t row) {
        switch (controls[row].kind) {
            case Kind::Timer:
                // -1 lies below the first layer collected, so timers are left out and the result
                // can be shorter than the table.
                return -1;
            case Kind::Line:
                return 1;
            case Kind::Frame:
                return 2;
            default:
                return 0;
        }
    };
    std::vector<std::size_t> rows;
    // One pass per layer keeps table order within it. A new layer number above 2 would be dropped
    // unless this bound grows with it.
    for (int l = 0; l <= 2; ++l)
        for (std::size_t row = 0; row < controls.size(); ++row)
            if (layer(row) == l) rows.push_back(row);
    return rows;
}

// Plain labels, frames and lines have tab indexes too but are skipped, so a position in the result
// is not a tab index: the main window's list begins with rows 1, 4 and 5. Disabled controls stay
// in, since takesFocus does not look at enabled.
std::vector<std::size_t> WindowSpec::tabOrder() const {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < controls.size(); ++row)
        if (controls[row].takesFocus()) rows.push_back(row);
    // Rows were gathered in ascending order, and only a stable sort keeps that order among equal
    // tab indexes.
    std::ranges::stable_sort(rows, {}, [this](std::size_t row) { return controls[row].tabIndex; });
    return rows;
}

// In the main window both opt rows, 19 and 20, lie in Frame1 and get 19.
int WindowSpec::optionGroup(std::size_t row) const {
    const ControlSpec& c = controls[row];
    // This return also guarantees that the open-ended search below stops: past it, the row itself
    // is an option button in its own container, so the loop matches there at the latest.
    if (c.kind != Kind::OptionButton) return -1;
    // The group's number is the row of its first option button.
    for (std::size_t first = 0;; ++first)
        if (controls[first].kind == Kind::OptionButton && controls[first].container == c.container)
            return static_cast<int>(first);
}

// The id is used as a position without a range check, so it must be one of the ids in the table.
const WindowSpec& windowSpec(WindowId id) {
    return kWindows[indexOf(id)];
}
const WindowSpec& startWindow() {
    return windowSpec(WindowId::Start);
}
const WindowSpec& mainWindow() {
    return windowSpec(WindowId::Main);
}
const WindowSpec& aboutWindow() {
    return windowSpec(WindowId::About);
}

}  // namespace tarvix
