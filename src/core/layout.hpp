// The design of the three windows: every window and control with its kind,
// container, geometry in twips, tab index, caption, font, colour, icon,
// picture and initial state, and the rules read from them: where a control
// lies in its window, which buttons Enter and Escape press, which option
// buttons form a group. Both shells build their windows from these tables and
// repeat none of their numbers or rules; a shell only scales twips to pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "window_id.hpp"

namespace tarvix {

enum class Kind { Label, Button, Frame, TextBox, Spinner, ComboBox, OptionButton, PictureBox, Line, Timer };

struct Font {
    std::string_view face;
    int centiPoints;  // 825 is 8.25 pt
    bool bold;
};

inline constexpr Font kSansSerif{"MS Sans Serif", 825, false};
inline constexpr Font kSansSerifBold{"MS Sans Serif", 825, true};
inline constexpr Font kSansSerif12Bold{"MS Sans Serif", 1200, true};
inline constexpr Font kVerdana12Bold{"Verdana", 1200, true};
inline constexpr Font kArial9{"Arial", 900, false};

// Faces close in shape and width to the one named, in the order to try them
// where it is missing (Wine and many Linux desktops lack the originals);
// empty for a face with none.
std::span<const std::string_view> fontSubstitutes(std::string_view face);

// Colours are 0x00BBGGRR, red in the lowest byte. A value with the top bit set
// names a system colour by its index in the low byte.
using Color = std::uint32_t;
constexpr Color kSystemColorFlag = 0x80000000u;
constexpr Color kSysInactiveCaption = kSystemColorFlag | 3u;
constexpr bool isSystemColor(Color c) {
    return (c & kSystemColorFlag) != 0;
}
constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

inline constexpr Color kTitleBrown = rgb(128, 64, 0);
// The status line's two colours: red at rest, alternating with the title's
// brown while a run blinks.
inline constexpr Color kStatusRed = rgb(255, 0, 0);
inline constexpr Color kStatusBrown = kTitleBrown;

enum class Picture { None, SplashJpeg, Logo };
// The icon of a window's caption and task switcher.
enum class Icon { None, Program, Splash };

// In twips, relative to the window's client area.
struct TwipsRect {
    int left, top, width, height;
    bool operator==(const TwipsRect&) const = default;
};
struct TwipsLine {
    int x1, y1, x2, y2;
    bool operator==(const TwipsLine&) const = default;
};

struct ControlSpec {
    std::string_view name{};
    int index = -1;  // element of a control array, or -1
    Kind kind = Kind::Label;
    std::string_view container{};  // empty: the window's client area
    // Twips relative to the container. A line runs from (left, top) to (width, height).
    int left = 0, top = 0, width = 0, height = 0;
    int tabIndex = -1;  // -1: not in the tab order at all
    std::string_view caption{};
    const Font* font = nullptr;  // nullptr: the window's font
    std::optional<Color> foreColor{};
    bool enabled = true;
    bool selected = false;  // option buttons
    int maxLength = 0;      // text boxes; 0 is unlimited
    // Spinners follow the toolkit's scroll bar: the value at its upper arrow
    // and the value at its lower one. Counting fields have the larger on top.
    int valueAtTop = 0, valueAtBottom = 0;
    int lowestValue() const { return valueAtTop < valueAtBottom ? valueAtTop : valueAtBottom; }
    int highestValue() const { return valueAtTop < valueAtBottom ? valueAtBottom : valueAtTop; }
    int interval = 0;  // timers, ms
    std::string_view tooltip{};
    bool isDefault = false, isCancel = false;
    bool helpCursor = false;  // arrow with question mark
    bool tabStop = true;      // for kinds that take the focus
    // A label that opens a document: it takes the focus, and Enter opens it.
    bool link = false;
    Picture picture = Picture::None;
    std::span<const std::string_view> items{};  // drop-down list entries, in order

    bool takesFocus() const {
        return tabStop && (link || kind == Kind::Button || kind == Kind::TextBox || kind == Kind::ComboBox ||
                           kind == Kind::OptionButton || kind == Kind::PictureBox || kind == Kind::Spinner);
    }
};

enum class Border { None, FixedSingle, FixedToolWindow };
enum class Placement { CenterScreen, Fixed };

struct WindowSpec {
    WindowId id;
    std::string_view name;
    std::string_view caption;
    Border border;
    bool minButton, maxButton;      // maxButton shown but disabled when false on FixedSingle
    int clientWidth, clientHeight;  // twips
    Placement placement;
    int clientLeft, clientTop;  // twips on the screen, for Placement::Fixed
    bool showInTaskbar;
    Font font;
    Icon icon;
    Picture picture;                        // drawn from the client area's top-left corner at its own size
    std::span<const ControlSpec> controls;  // in tab order where they have one

    const ControlSpec* find(std::string_view name, int index = -1) const;
    std::size_t rowOf(std::string_view name, int index = -1) const;

    // The control's rectangle with the offsets of its containers added.
    TwipsRect clientRect(std::size_t row) const;
    // A line's two ends, likewise; only for Kind::Line rows.
    TwipsLine clientLine(std::size_t row) const;
    // The button that Enter presses and the one that Escape presses, if any.
    std::optional<std::size_t> defaultButton() const;
    std::optional<std::size_t> cancelButton() const;
    // The button Enter presses with the focus on focusedRow: a focused push
    // button or link itself, as in a dialog; elsewhere the default button, if any.
    std::optional<std::size_t> enterButton(std::optional<std::size_t> focusedRow) const;
    // The rows from the top of the window's stack to its bottom: every control
    // in table order (an earlier row lies above a later one, so lbl7 lies
    // behind the clock-time fields that cover its blanks), then the lines,
    // then the frames, so that what lies over a frame is drawn above it.
    std::vector<std::size_t> stackingOrder() const;
    // The rows that take the focus, in the order of the Tab key: by tab index,
    // rows of equal index in table order.
    std::vector<std::size_t> tabOrder() const;
    // Option buttons in one container form one group: selecting one clears the
    // others. Equal numbers for one group, -1 for every other kind.
    int optionGroup(std::size_t row) const;
};

// The main window's six time fields, each with the spinner that holds its
// number: the countdown set first, then the clock-time set.
struct TimeField {
    const char* field;
    const char* spinner;
    bool clockTime;
    bool plain;  // the spinner writes its number without a leading zero
};
inline constexpr TimeField kTimeFields[] = {
    {"txtStd", "vsStd", false, true},
    {"txtMin", "vsMin", false, false},
    {"txtSek", "vsSek", false, false},
    {"txtStd2", "vsStd2", true, false},
    {"txtMin2", "vsMin2", true, false},
    {"txtSek2", "vsSek2", true, false},
};

const WindowSpec& windowSpec(WindowId id);
const WindowSpec& startWindow();
const WindowSpec& mainWindow();
const WindowSpec& aboutWindow();

}  // namespace tarvix
