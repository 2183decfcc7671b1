// systemd-logind on the system bus: power off, reboot, suspend, hibernate,
// locking and ending the program's own session, and the idle inhibitor.
// Each call that polkit may guard is interactive, so polkit may ask. False
// (or an invalid descriptor) when logind is missing, refuses or gives no reply.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

#include "dbus_caller.hpp"

namespace tarvix::linux {

class Logind {
public:
    explicit Logind(DBusCaller bus) : bus_(std::move(bus)) {}

    bool powerOff() const;
    bool reboot() const;
    bool suspend() const;
    bool hibernate() const;

    // On the session this process belongs to (by its pid, else logind's "auto").
    bool lockSession() const;
    bool terminateSession() const;

    // An "idle" inhibitor in "block" mode that lasts while the descriptor is open.
    QDBusUnixFileDescriptor inhibitIdle(const QString& who, const QString& why) const;

private:
    bool manager(const QString& method) const;
    bool session(const QString& method) const;
    // The object path of the own session; empty when logind knows none.
    QString ownSession() const;

    DBusCaller bus_;
};

}  // namespace tarvix::linux
