/*
 * Holds the addresses of the D-Bus services the program calls. A service with one fixed object
 * gets a locator built on first call and handed out by reference for the rest of the run; where
 * the object path varies, the caller passes it and gets a fresh value. The message bus and logind
 * entries let polkit ask, the desktop ones do not.
 */
#include "bus_locator.hpp"

#include "log_categories.hpp"

namespace tarvix::freedesktop::bus {

const BusLocator& daemon() {
    // A function-local static is built on first use, and by one thread only, so static
    // initialisation elsewhere cannot find it unbuilt.
    static const BusLocator l{QStringLiteral("org.freedesktop.DBus"),
                              QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus"),
                              lcBus,
                              true};
    return l;
}

const BusLocator& login1Manager() {
    static const BusLocator l{QStringLiteral("org.freedesktop.login1"),
                              QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"),
                              lcPower,
                              true};
    return l;
}

// By value, since the path differs per session and a static would keep the first one.
BusLocator login1Session(const QString& path) {
    return BusLocator{QStringLiteral("org.freedesktop.login1"),
                      path,
                      QStringLiteral("org.freedesktop.login1.Session"),
                      lcPower,
                      true};
}

const BusLocator& portalInhibit() {
    static const BusLocator l{QStringLiteral("org.freedesktop.portal.Desktop"),
                              QStringLiteral("/org/freedesktop/portal/desktop"),
                              QStringLiteral("org.freedesktop.portal.Inhibit"),
                              lcDesktop};
    // With no fifth initialiser, interactive keeps its default of false.
    return l;
}

BusLocator portalRequest(const QString& path) {
    return BusLocator{QStringLiteral("org.freedesktop.portal.Desktop"),
                      path,
                      QStringLiteral("org.freedesktop.portal.Request"),
                      lcDesktop};
}

const BusLocator& powerManagement() {
    static const BusLocator l{QStringLiteral("org.freedesktop.PowerManagement"),
                              QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                              QStringLiteral("org.freedesktop.PowerManagement.Inhibit"),
                              lcDesktop};
    return l;
}

const BusLocator& notifications() {
    static const BusLocator l{QStringLiteral("org.freedesktop.Notifications"),
                              QStringLiteral("/org/freedesktop/Notifications"),
                              QStringLiteral("org.freedesktop.Notifications"),
                              lcNotify};
    return l;
}

}  // namespace tarvix::freedesktop::bus
