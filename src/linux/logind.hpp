// systemd-logind on the system bus: power off, reboot, suspend, hibernate,
// locking and ending the program's own session, and the idle inhibitor.
// Each call that polkit may guard is interactive, so polkit may ask. An action
// is Refused when logind is missing or says no, NoAnswer when it gives no
// reply in time; an inhibitor is an invalid descriptor then.
#pragma once

#include <QString>

#include "dbus_caller.hpp"

namespace tarvix::freedesktop {

class Logind {
public:
    explicit Logind(DBusCaller bus) : bus_(std::move(bus)) {}

    Performed powerOff() const;
    Performed reboot() const;
    Performed suspend() const;
    Performed hibernate() const;

    // On the session this process belongs to (by its pid, else logind's "auto").
    // Refused when logind names no such session.
    Performed lockSession() const;
    Performed terminateSession() const;

    // The answer of one of logind's Can* methods ("CanSuspend"): "yes" and
    // "challenge" (polkit will ask) are Yes, "no" and "na" No; an error, no
    // answer or any other word Unknown.
    Possible can(const QString& method) const;

private:
    Performed manager(const QString& method) const;
    Performed session(const QString& method) const;
    // The object path of the own session; empty when logind knows none.
    QString ownSession() const;

    DBusCaller bus_;
};

}  // namespace tarvix::freedesktop
