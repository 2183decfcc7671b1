/*
 * Turns each request into a call on logind's manager object or on the object of the program's own
 * session. Manager actions pass their method name straight on; session actions first look up the
 * session's path, anew on each call, because nothing is cached.
 */
#include "logind.hpp"

#include <unistd.h>

#include <QDBusObjectPath>

namespace tarvix::freedesktop {
namespace {

// A value that holds no object path converts to a default one, whose path is empty; ownSession()
// takes that as its cue to try the second lookup.
QString objectPath(const QDBusMessage& reply) {
    return DBusCaller::value(reply).value<QDBusObjectPath>().path();
}

}  // namespace

Performed Logind::manager(const QString& method) const {
    constexpr bool interactive = true;
    return bus_.performs(bus::login1Manager(), method, {interactive});
}

Performed Logind::powerOff() const {
    return manager(QStringLiteral("PowerOff"));
}

Performed Logind::reboot() const {
    return manager(QStringLiteral("Reboot"));
}

Performed Logind::suspend() const {
    return manager(QStringLiteral("Suspend"));
}

Performed Logind::hibernate() const {
    return manager(QStringLiteral("Hibernate"));
}

QString Logind::ownSession() const {
    // GetSessionByPID takes an unsigned 32-bit number; a plain pid_t would go out as a signed one
    // and not fit the method's signature.
    const auto pid = static_cast<quint32>(::getpid());
    QString path = objectPath(bus_.call(bus::login1Manager(), QStringLiteral("GetSessionByPID"), {pid}));
    // A program started by the user's service manager lies outside any session
    // scope; "auto" is then the session logind picks for the caller's user.
    if (path.isEmpty())
        path = objectPath(bus_.call(bus::login1Manager(), QStringLiteral("GetSession"), {QStringLiteral("auto")}));
    return path;
}

Performed Logind::session(const QString& method) const {
    const QString path = ownSession();
    if (path.isEmpty()) {
        qCWarning(bus::login1Manager().log).noquote() << "no session of this program's to" << method << "was found";
        return Performed::Refused;  // nothing was asked of the session
    }
    // Unlike the manager's actions, the session's methods get no interactive argument.
    return bus_.performs(bus::login1Session(path), method);
}

Possible Logind::can(const QString& method) const {
    const QString answer = DBusCaller::value(bus_.call(bus::login1Manager(), method)).toString();
    if (answer == QStringLiteral("yes") || answer == QStringLiteral("challenge")) return Possible::Yes;
    if (answer == QStringLiteral("no") || answer == QStringLiteral("na")) return Possible::No;
    return Possible::Unknown;
}

Performed Logind::lockSession() const {
    return session(QStringLiteral("Lock"));
}

Performed Logind::terminateSession() const {
    return session(QStringLiteral("Terminate"));
}

}  // namespace tarvix::freedesktop
