// Logging out through the desktop's own session manager, on the session bus,
// so that running programs are asked to save their work first. The request
// skips the desktop's confirmation dialog: the user chose the time already.
#pragma once

#include "dbus_caller.hpp"

namespace tarvix::linux {

// Asks each session manager that is running, in the order GNOME, KDE Plasma
// (5.25 and later, then older), Xfce, until one accepts. False when none runs
// or none accepts.
bool logOutThroughDesktop(const DBusCaller& sessionBus);

}  // namespace tarvix::linux
