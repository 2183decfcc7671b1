#include "desktop_logout.hpp"

#include "log_categories.hpp"

namespace tarvix::freedesktop {
namespace {

struct Call {
    QString method;
    QVariantList args;
};

// One session manager and its call for each way to end the session, in the
// order of SessionEnd.
struct SessionManager {
    BusLocator at;
    Call ends[3];
};

const SessionManager kSessionManagers[] = {
    // Logout mode 1: no confirmation. RequestShutdown and RequestReboot are
    // the calls without a dialog (Shutdown and Reboot would ask). Inhibitors
    // (unsaved work) are honoured by all three.
    {{"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", lcDesktop, true},
     {{"Logout", {1u}}, {"RequestShutdown", {}}, {"RequestReboot", {}}}},
    // Plasma 5.25 and later; org.kde.LogoutPrompt would ask first.
    {{"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", lcDesktop, true},
     {{"logout", {}}, {"logoutAndShutdown", {}}, {"logoutAndReboot", {}}}},
    // Older Plasma: confirm no; type none, reboot or halt; mode schedule,
    // which waits for the programs instead of forcing them.
    {{"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", lcDesktop, true},
     {{"logout", {0, 0, 0}}, {"logout", {0, 2, 0}}, {"logout", {0, 1, 0}}}},
    // Logout: show_dialog false, allow_save true. Shutdown and Restart show
    // no dialog; allow_save true.
    {{"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", lcDesktop, true},
     {{"Logout", {false, true}}, {"Shutdown", {true}}, {"Restart", {true}}}},
};

}  // namespace

std::optional<Performed> endSessionThroughDesktop(const DBusCaller& sessionBus, SessionEnd end) {
    bool present = false;
    for (const SessionManager& m : kSessionManagers) {
        if (!sessionBus.hasOwner(m.at.service)) continue;
        present = true;
        const Call& c = m.ends[static_cast<int>(end)];
        const QDBusMessage reply = sessionBus.call(m.at, c.method, c.args);
        // The owner of the name is not the session manager this row expects.
        if (DBusCaller::failure(reply) == DBusCaller::Failure::NotUnderstood) continue;
        // A session manager that is there has given its answer; silence is no
        // leave to end the session, or power off, by force.
        return DBusCaller::outcome(reply, DBusCaller::Silence::IsRefusal);
    }
    if (present) {
        qCWarning(lcDesktop) << "no session manager on the bus knows how to end the session";
        return Performed::Refused;
    }
    return std::nullopt;
}

}  // namespace tarvix::freedesktop
