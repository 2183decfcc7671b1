// The power actions: the name of a mode chosen in the list decides, by exact
// comparison, which kind of action the platform is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform.hpp"

namespace tarvix {

struct PowerAction {
    std::string_view mode;  // the list entry, compared exactly
    PowerKind kind;
};

// One row a mode, in the order of the mode list.
inline constexpr PowerAction kPowerActions[] = {
    {"Herunterfahren", PowerKind::PowerOff},
    {"Neustart", PowerKind::Restart},
    {"Abmelden", PowerKind::LogOff},
    {"Standby", PowerKind::Standby},
    {"Ruhezustand", PowerKind::Hibernate},
    {"Computer Sperren", PowerKind::Lock},
};

// The entries of the mode list: the modes of the table, in its order.
inline constexpr auto kPowerModes = [] {
    std::array<std::string_view, std::size(kPowerActions)> modes{};
    for (std::size_t i = 0; i < modes.size(); ++i) modes[i] = kPowerActions[i].mode;
    return modes;
}();

// The row whose mode equals text: whole text, case-sensitive, no trimming.
const PowerAction* findPowerAction(std::string_view text);

// The box shown after a request for the mode, or "" when none is due.
std::string performedNotice(std::string_view mode, Performed result);
// The warning before the mode's action, secondsLeft before it (a minute at
// most): "„Neustart“ in einer Minute.", "„Neustart“ in 5 Sekunden.", "„Neustart“ jetzt.".
std::string warningText(std::string_view mode, std::int64_t secondsLeft);
// The box shown when the mode cannot be performed here.
std::string impossibleNotice(std::string_view mode);

}  // namespace tarvix
