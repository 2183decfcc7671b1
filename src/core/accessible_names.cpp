#include "accessible_names.hpp"

#include <algorithm>
#include <span>

#include "form.hpp"

namespace tarvix {
namespace {

// A field is named by its row ("In:" or "Um:") and its column's unit, the two
// captions a sighted user reads it by; its spinner carries the same name.
// clang-format off
constexpr AccessibleSpec kMain[] = {
    {.control = "txtStd", .name = "In: Stunden"},
    {.control = "txtMin", .name = "In: Minuten"},
    {.control = "txtSek", .name = "In: Sekunden"},
    {.control = "txtStd2", .name = "Um: Stunden"},
    {.control = "txtMin2", .name = "Um: Minuten"},
    {.control = "txtSek2", .name = "Um: Sekunden"},
    {.control = "vsStd", .field = "txtStd"},
    {.control = "vsMin", .field = "txtMin"},
    {.control = "vsSek", .field = "txtSek"},
    {.control = "vsStd2", .field = "txtStd2"},
    {.control = "vsMin2", .field = "txtMin2"},
    {.control = "vsSek2", .field = "txtSek2"},
    {.control = "cmbmodus", .name = "Modus"},
    // Its blanks lie under the clock-time fields; only "Uhr" is read.
    {.control = "lbl7", .name = "Uhr"},
    {.control = "Label5", .live = true},
    {.control = "cmd_stop", .describedBy = "Label5"},
};
constexpr AccessibleSpec kAbout[] = {
    // A stop of the Tab key that shows only a picture.
    {.control = "picIcon", .name = "Logo"},
};
// clang-format on

std::span<const AccessibleSpec> tableOf(WindowId id) {
    switch (id) {
        case WindowId::Main:
            return kMain;
        case WindowId::About:
            return kAbout;
        case WindowId::Start:
            break;
    }
    return {};
}

std::string withoutAccessKey(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&&" shows one "&"; a single one marks the access key and shows nothing.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

Role accessibleRole(Kind kind) {
    switch (kind) {
        case Kind::Label:
            return Role::Label;
        case Kind::Button:
            return Role::PushButton;
        case Kind::Frame:
            return Role::Grouping;
        case Kind::TextBox:
            return Role::Text;
        case Kind::Spinner:
            return Role::SpinButton;
        case Kind::ComboBox:
            return Role::ComboBox;
        case Kind::OptionButton:
            return Role::RadioButton;
        case Kind::PictureBox:
            return Role::Graphic;
        case Kind::Line:
            return Role::Separator;
        case Kind::Timer:
            break;
    }
    return Role::None;
}

const AccessibleSpec* accessibleSpec(const WindowSpec& window, std::size_t row) {
    if (row >= window.controls.size()) return nullptr;
    const ControlSpec& c = window.controls[row];
    for (const AccessibleSpec& a : tableOf(window.id))
        if (a.control == c.name && a.index == c.index) return &a;
    return nullptr;
}

std::string_view fixedAccessibleName(const WindowSpec& window, std::size_t row) {
    const AccessibleSpec* a = accessibleSpec(window, row);
    if (a && !a->name.empty()) return a->name;
    if (a && !a->field.empty()) return fixedAccessibleName(window, window.rowOf(a->field));
    return {};
}

std::string accessibleName(const Form& form, std::size_t row) {
    const WindowSpec& window = form.spec();
    if (const std::string_view fixed = fixedAccessibleName(window, row); !fixed.empty()) return std::string(fixed);
    const Control& c = form.control(row);
    // A drop-down list shows its entry, which is its value, not its name.
    if (c.kind() == Kind::ComboBox || c.kind() == Kind::TextBox) return {};
    return withoutAccessKey(c.text());
}

bool namedByLabel(Kind kind) {
    return kind == Kind::TextBox || kind == Kind::ComboBox;
}

std::optional<AccessibleValue> accessibleValue(const Form& form, std::size_t row) {
    const Control& c = form.control(row);
    if (c.kind() != Kind::Spinner) return std::nullopt;
    // The spinner holds its field's number (the field's text may be empty
    // or still be typed); the thumb's position runs the other way.
    return AccessibleValue{c.value(), c.spec().lowestValue(), c.spec().highestValue()};
}

std::optional<int> thumbForNumber(const ControlSpec& spinner, int number) {
    if (spinner.kind != Kind::Spinner || number < spinner.lowestValue() || number > spinner.highestValue())
        return std::nullopt;
    return Control::thumbAt(spinner, number);
}

std::string accessibleDescription(const Form& form, std::size_t row) {
    const AccessibleSpec* a = accessibleSpec(form.spec(), row);
    if (!a || a->describedBy.empty()) return {};
    const std::size_t source = form.spec().rowOf(a->describedBy);
    return source < form.controlCount() ? withoutAccessKey(form.control(source).text()) : std::string();
}

bool announcesChanges(const WindowSpec& window, std::size_t row) {
    const AccessibleSpec* a = accessibleSpec(window, row);
    return a && a->live;
}

}  // namespace tarvix
