// Where the program says why something failed: standard error, so the journal
// has it, one category a subject. The user's boxes say what failed; these say why.
#pragma once

#include <QLoggingCategory>

namespace tarvix::freedesktop {

Q_DECLARE_LOGGING_CATEGORY(lcPower)    // logind: power actions, the own session, sleep and wake
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)  // the desktop's session managers, portal and power manager
Q_DECLARE_LOGGING_CATEGORY(lcNotify)   // the notification server
Q_DECLARE_LOGGING_CATEGORY(lcProcess)  // programs started for the user
Q_DECLARE_LOGGING_CATEGORY(lcBus)      // the bus daemon itself

}  // namespace tarvix::freedesktop
