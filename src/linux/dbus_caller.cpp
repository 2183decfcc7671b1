/*
 * Builds D-Bus method calls from a BusLocator, sends them and sorts their answers. performs() and
 * hasOwner() get their results through the blocking call(); ask() delivers the same kind of answer
 * later, and tell() takes none. An error travels as an ordinary message, so it is judged with
 * failure(), outcome() or value() and not by a separate error path.
 */
#include "dbus_caller.hpp"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace tarvix::freedesktop {

QDBusMessage DBusCaller::message(const BusLocator& at, const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(at.service, at.path, at.interface, method);
    m.setArguments(args);
    if (at.interactive) m.setInteractiveAuthorizationAllowed(true);
    return m;
}

QDBusMessage DBusCaller::call(const BusLocator& at, const QString& method, const QVariantList& args) const {
    // Qt's own BlockWithGui loses an answer that arrives before its wait has
    // begun (more often the busier the machine) and then waits for ever; the
    // watcher takes an early answer into account under its lock.
    QDBusPendingCallWatcher watcher(connection_.asyncCall(message(at, method, args), timeoutMs_));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // User input is held back, not lost, until the loop ends, so no click can start another
        // action in the middle of this call. Timers and other bus messages still run here, so the
        // program's state may have changed by the time call() returns.
        if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    const QDBusMessage answer = watcher.reply();
    logFailure(at, method, answer);
    return answer;
}

Performed DBusCaller::performs(const BusLocator& at,
                               const QString& method,
                               const QVariantList& args,
                               Silence silence) const {
    return outcome(call(at, method, args), silence);
}

void DBusCaller::ask(const BusLocator& at,
                     const QString& method,
                     const QVariantList& args,
                     std::function<void(const QDBusMessage&)> then) const {
    // The watcher has no parent and frees itself, by deleteLater() because it is still emitting
    // its signal at that point. The lambda keeps copies of the locator, method and function, as
    // ask() has long returned by then. Whatever `then` refers to must live until the answer or the
    // timeout.
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message(at, method, args), timeoutMs_));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [at, method, then = std::move(then)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage answer = w->reply();
            logFailure(at, method, answer);
            then(answer);
        });
}

void DBusCaller::tell(const BusLocator& at, const QString& method, const QVariantList& args) const {
    connection_.send(message(at, method, args));
}

// A failed call yields an invalid value, which toBool() reads as false, so a bus that does not
// answer counts as a name without an owner.
bool DBusCaller::hasOwner(const QString& service) const {
    return value(call(bus::daemon(), QStringLiteral("NameHasOwner"), {service})).toBool();
}

DBusCaller::Failure DBusCaller::failure(const QDBusMessage& answer) {
    if (answer.type() == QDBusMessage::ReplyMessage) return Failure::None;
    const QString e = answer.errorName();
    if (e == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        e == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Failure::NoOwner;
    if (e == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        e == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        e == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"))
        return Failure::NotUnderstood;
    if (e == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        e == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return Failure::NoAnswer;
    // Whatever is neither a reply nor a listed error ends here: AccessDenied, for example, or a
    // message without an error name.
    return Failure::Refused;
}

Performed DBusCaller::outcome(const QDBusMessage& answer, Silence silence) {
    switch (failure(answer)) {
        case Failure::None:
            return Performed::Accepted;
        case Failure::NoAnswer:
            // The one place where `silence` matters: a NoReply error becomes NoAnswer under
            // MayStillAct and Refused under IsRefusal.
            return silence == Silence::MayStillAct ? Performed::NoAnswer : Performed::Refused;
        case Failure::NoOwner:
        case Failure::NotUnderstood:
        case Failure::Refused:
            break;
    }
    return Performed::Refused;
}

QVariant DBusCaller::value(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
    return answer.arguments().constFirst();
}

void DBusCaller::logFailure(const BusLocator& at, const QString& method, const QDBusMessage& answer) {
    if (failure(answer) == Failure::None) return;
    qCWarning(at.log).noquote() << at.interface + u'.' + method << "on" << at.service << at.path
                                << "failed:" << answer.errorName() << answer.errorMessage();
}

}  // namespace tarvix::freedesktop
