// Where a service of the desktop answers: its bus name, object and interface,
// the category its failures are logged under, and whether polkit may ask the
// user before it acts. Every call, blocking or not, starts from one of these.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tarvix::freedesktop {

struct BusLocator {
    QString service, path, interface;
    const QLoggingCategory& (*log)();
    // Lets the service ask polkit interactively where the method itself has
    // no "interactive" argument (a session's Lock and Terminate).
    bool interactive = false;

    // The same service and interface on another of its objects.
    BusLocator at(const QString& objectPath) const {
        BusLocator l = *this;
        l.path = objectPath;
        return l;
    }
};

namespace bus {

const BusLocator& daemon();
const BusLocator& login1Manager();
// On the object path logind gave for a session.
BusLocator login1Session(const QString& path);
const BusLocator& portalInhibit();
// On the object path of one of the portal's requests.
BusLocator portalRequest(const QString& path);
const BusLocator& powerManagement();
const BusLocator& notifications();

}  // namespace bus
}  // namespace tarvix::freedesktop
