#include "dbus_caller.hpp"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace tarvix::linux {

QDBusMessage DBusCaller::call(const QString& service,
                              const QString& path,
                              const QString& interface,
                              const QString& method,
                              const QVariantList& args) const {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    // Lets the service ask polkit interactively where the method itself has
    // no "interactive" argument (a session's Lock and Terminate).
    m.setInteractiveAuthorizationAllowed(true);
    // Qt's own BlockWithGui loses an answer that arrives before its wait has
    // begun (more often the busier the machine) and then waits for ever; the
    // watcher takes an early answer into account under its lock.
    QDBusPendingCallWatcher watcher(connection_.asyncCall(m, timeoutMs_));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return watcher.reply();
}

Performed DBusCaller::performs(const QString& service,
                               const QString& path,
                               const QString& interface,
                               const QString& method,
                               const QVariantList& args) const {
    return outcome(call(service, path, interface, method, args));
}

Performed DBusCaller::outcome(const QDBusMessage& m) {
    if (isReply(m)) return Performed::Accepted;
    const QString error = m.errorName();
    if (error == QStringLiteral("org.freedesktop.DBus.Error.NoReply") ||
        error == QStringLiteral("org.freedesktop.DBus.Error.Timeout"))
        return Performed::NoAnswer;
    return Performed::Refused;
}

bool DBusCaller::hasOwner(const QString& service) const {
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("/org/freedesktop/DBus"),
                                    QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("NameHasOwner"),
                                    {service});
    return isReply(reply) && !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
}

}  // namespace tarvix::linux
