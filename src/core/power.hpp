// The power actions: the name of a mode chosen in the list decides, by exact
// comparison, which command line is started or which suspension is asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform.hpp"

namespace tarvix {

struct PowerAction {
    std::string_view mode;         // the list entry, compared exactly
    std::string_view commandLine;  // empty for the suspend actions
    WindowState windowState;
    bool suspend;
    std::int32_t hibernate;  // SuspendSystem's flags
    bool force;
    bool disableWakeEvent;
};

// One row a mode, in the order of the mode list.
inline constexpr PowerAction kPowerActions[] = {
    {"Herunterfahren", "shutdown.exe -s -t 0", WindowState::MinimizedFocus, false, 0, false, false},
    {"Neustart", "shutdown.exe -r -t 0", WindowState::MinimizedFocus, false, 0, false, false},
    {"Abmelden", "shutdown.exe -l", WindowState::MinimizedFocus, false, 0, false, false},
    {"Standby", "", WindowState::Hidden, true, 0, true, false},
    {"Ruhezustand", "", WindowState::Hidden, true, 1, true, false},
    {"Computer Sperren", "rundll32.exe user32.dll,LockWorkStation", WindowState::Hidden, false, 0, false, false},
};

// The entries of the mode list: the modes of the table, in its order.
inline constexpr auto kPowerModes = [] {
    std::array<std::string_view, std::size(kPowerActions)> modes{};
    for (std::size_t i = 0; i < modes.size(); ++i) modes[i] = kPowerActions[i].mode;
    return modes;
}();

std::span<const PowerAction> powerActions();

// The row whose mode equals text: whole text, case-sensitive, no trimming.
const PowerAction* findPowerAction(std::string_view text);

// Module1.SuspendSystem: SetSuspendState with each Boolean widened to 32 bits
// with its sign, so that True arrives with all bits set.
bool SuspendSystem(Platform& platform, std::int32_t& hibernate, bool& force, bool& disableWakeEvent);

enum class PowerOutcome { Performed, NotStarted, NoSuchMode };

// Starts the command line or asks for the suspension. NotStarted when the
// process could not be started; a refused suspension is not examined.
PowerOutcome performPowerAction(Platform& platform, std::string_view text);

}  // namespace tarvix
