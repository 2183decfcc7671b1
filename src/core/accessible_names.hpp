// What assistive technology (a screen reader) is told of the controls of the
// three windows: the role of each kind, a name for every control whose shown
// text does not name it (the time fields, their spinners, the mode list, the
// logo), the number a spinner stands for, and which control announces its
// changes. Both shells read these rules; neither names a control itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "layout.hpp"

namespace tarvix {

class Form;

enum class Role { None, Label, PushButton, Grouping, Text, SpinButton, ComboBox, RadioButton, Graphic, Separator };

struct AccessibleSpec {
    std::string_view control;
    int index = -1;
    std::string_view name{};   // empty: the name of the field, or the shown text
    std::string_view field{};  // a spinner: the text box whose name and number it carries
    // A control whose text this one's description carries: the status line's
    // for Stoppen, so that the time left is read where the focus is.
    std::string_view describedBy{};
    bool live = false;  // its changes are announced, politely
};

Role accessibleRole(Kind kind);

// The table's row for a control of a window, or nullptr.
const AccessibleSpec* accessibleSpec(const WindowSpec& window, std::size_t row);

// The name a screen reader reads: the table's, a spinner's field's, or else
// the text the control shows, without the "&" of an access key.
std::string accessibleName(const Form& form, std::size_t row);

// Names that never change: all but those of labels, whose text is the
// program's to change. Empty for a label without a name of its own.
std::string_view fixedAccessibleName(const WindowSpec& window, std::size_t row);

// The kinds whose name a platform takes from a label just before them
// (Windows' rule for its text boxes and lists); a shell gives them one.
bool namedByLabel(Kind kind);

// A spinner's number: its field's number, kept within the range it can take.
struct AccessibleValue {
    int current, minimum, maximum;
};
std::optional<AccessibleValue> accessibleValue(const Form& form, std::size_t row);

// The thumb position that gives a spinner the number, for a platform that
// lets assistive technology set a value; nullopt outside the range.
std::optional<int> thumbForNumber(const ControlSpec& spinner, int number);

// The description a screen reader reads with the control (where-am-I):
// the text of the control that describes it, empty for none. Stoppen, which
// holds the focus during a run, carries the status line with the time left.
std::string accessibleDescription(const Form& form, std::size_t row);

// Whether the control is a live region: the status line, whose news (what
// Control::announce marks) a screen reader reads without being asked.
bool announcesChanges(const WindowSpec& window, std::size_t row);

}  // namespace tarvix
