#include "desktop_logout.hpp"

namespace tarvix::linux {
namespace {

struct SessionManager {
    QString service, path, interface, method;
    QVariantList args;
};

const SessionManager kSessionManagers[] = {
    // Mode 1: no confirmation; inhibitors (unsaved work) are still honoured.
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout", {1u}},
    // Plasma 5.25 and later; org.kde.LogoutPrompt would ask first.
    {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout", {}},
    // Older Plasma: confirm no, type none (log out only), mode schedule.
    {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {0, 0, 0}},
    // show_dialog false, allow_save true.
    {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Logout", {false, true}},
};

}  // namespace

bool logOutThroughDesktop(const DBusCaller& sessionBus) {
    for (const SessionManager& m : kSessionManagers)
        if (sessionBus.hasOwner(m.service) && sessionBus.succeeds(m.service, m.path, m.interface, m.method, m.args))
            return true;
    return false;
}

}  // namespace tarvix::linux
