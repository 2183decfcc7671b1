// The design of the three windows: every window and control with its kind,
// container, geometry in twips, tab index, caption, font, colour and initial
// state. Both shells build their windows from these tables and repeat none of
// their numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform.hpp"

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

enum class Picture { None, SplashJpeg, Logo };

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
    // Spinners follow the toolkit's scroll bar: min is the value at the upper
    // arrow, max the value at the lower one, so min is the larger number here.
    int min = 0, max = 0;
    int interval = 0;  // timers, ms
    std::string_view tooltip{};
    bool isDefault = false, isCancel = false;
    bool helpCursor = false;  // arrow with question mark
    bool tabStop = true;      // for kinds that take the focus
    Picture picture = Picture::None;
    std::span<const std::string_view> items{};  // drop-down list entries, in order

    bool takesFocus() const {
        return tabStop && (kind == Kind::Button || kind == Kind::TextBox || kind == Kind::ComboBox ||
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
    Picture picture;                        // drawn from the client area's top-left corner at its own size
    std::span<const ControlSpec> controls;  // in tab order where they have one

    const ControlSpec* find(std::string_view name, int index = -1) const;
    std::size_t rowOf(std::string_view name, int index = -1) const;
};

const WindowSpec& windowSpec(WindowId id);
const WindowSpec& startWindow();
const WindowSpec& mainWindow();
const WindowSpec& aboutWindow();

inline constexpr std::string_view kPowerModes[] = {
    "Herunterfahren", "Neustart", "Abmelden", "Standby", "Ruhezustand", "Computer Sperren"};

}  // namespace tarvix
