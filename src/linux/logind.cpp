#include "logind.hpp"

#include <unistd.h>

#include <QDBusObjectPath>

namespace tarvix::linux {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

QString objectPath(const QDBusMessage& reply) {
    if (!DBusCaller::isReply(reply) || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst().value<QDBusObjectPath>().path();
}

}  // namespace

Performed Logind::manager(const QString& method) const {
    constexpr bool interactive = true;
    return bus_.performs(kService, kManagerPath, kManager, method, {interactive});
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
    const auto pid = static_cast<quint32>(::getpid());
    QString path = objectPath(bus_.call(kService, kManagerPath, kManager, QStringLiteral("GetSessionByPID"), {pid}));
    // A program started by the user's service manager lies outside any session
    // scope; "auto" is then the session logind picks for the caller's user.
    if (path.isEmpty())
        path = objectPath(
            bus_.call(kService, kManagerPath, kManager, QStringLiteral("GetSession"), {QStringLiteral("auto")}));
    return path;
}

Performed Logind::session(const QString& method) const {
    const QString path = ownSession();
    if (path.isEmpty()) return Performed::Refused;  // nothing was asked of the session
    return bus_.performs(kService, path, kSession, method);
}

Possible Logind::can(const QString& method) const {
    const QDBusMessage reply = bus_.call(kService, kManagerPath, kManager, method);
    if (!DBusCaller::isReply(reply) || reply.arguments().isEmpty()) return Possible::Unknown;
    const QString answer = reply.arguments().constFirst().toString();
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

}  // namespace tarvix::linux
