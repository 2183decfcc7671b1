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

// The owner of the name has no such object or method: not the session
// manager this row expects.
bool notUnderstood(const QDBusMessage& reply) {
    const QString e = reply.errorName();
    return e == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") ||
           e == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject") ||
           e == QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
}

}  // namespace

std::optional<Performed> logOutThroughDesktop(const DBusCaller& sessionBus) {
    bool present = false;
    for (const SessionManager& m : kSessionManagers) {
        if (!sessionBus.hasOwner(m.service)) continue;
        present = true;
        const QDBusMessage reply = sessionBus.call(m.service, m.path, m.interface, m.method, m.args);
        if (notUnderstood(reply)) continue;
        // A session manager that is there has given its answer; silence is no
        // leave to end the session by force.
        return DBusCaller::isReply(reply) ? Performed::Accepted : Performed::Refused;
    }
    if (present) return Performed::Refused;
    return std::nullopt;
}

}  // namespace tarvix::linux
