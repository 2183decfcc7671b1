// Ending the session through the desktop's own session manager, on the
// session bus, so that running programs are asked to save their work first
// and may refuse: logging out, and powering off or restarting after the
// session has ended. The request skips the desktop's confirmation dialog
// where it has one: the user chose the time already.
#pragma once

#include <optional>

#include "dbus_caller.hpp"

namespace tarvix::freedesktop {

enum class SessionEnd { LogOut, PowerOff, Restart };

// Asks the session managers that own their names, in the order GNOME, KDE
// Plasma (5.25 and later, then older), Xfce. The first that answers decides:
// Accepted, or Refused when it says no (the user kept unsaved work) or does not
// answer in time; one that does not know the call leaves it to the next.
// nullopt when no session manager owns its name.
std::optional<Performed> endSessionThroughDesktop(const DBusCaller& sessionBus, SessionEnd end);

}  // namespace tarvix::freedesktop
