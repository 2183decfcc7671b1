// One D-Bus method call and its reply, on a service named by its locator.
// The blocking wait keeps the program's windows painting and its timers
// running (a polkit agent may be asking meanwhile); the asynchronous one
// hands the answer to a function from the event loop. A missing service, a
// refusal and a reply that never comes all end in an error message, which
// failure() tells apart; each is logged once, with the error's name and
// message, under the locator's category.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

#include "bus_locator.hpp"
#include "platform.hpp"

namespace tarvix::freedesktop {

class DBusCaller {
public:
    DBusCaller(QDBusConnection connection, int timeoutMs) : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

    // What an answer was, in the terms every caller decides by.
    enum class Failure {
        None,           // a reply
        NoOwner,        // nobody owns the name (and it cannot be started)
        NotUnderstood,  // the owner has no such object, interface or method
        NoAnswer,       // no reply within the timeout: the service may still act on it
        Refused,        // any other error: the service, or polkit, said no
    };
    // What silence means to the caller: a service that may still act on what
    // it was asked, or one whose leave is needed before anything happens.
    enum class Silence { MayStillAct, IsRefusal };

    QDBusMessage call(const BusLocator& at, const QString& method, const QVariantList& args = {}) const;
    // A reply is Accepted; no reply within the timeout NoAnswer or Refused, as
    // `silence` says; any other error Refused.
    Performed performs(const BusLocator& at,
                       const QString& method,
                       const QVariantList& args = {},
                       Silence silence = Silence::MayStillAct) const;
    // Calls `then` with the answer (a reply or an error) once it has come,
    // from the event loop; the call does not wait.
    void ask(const BusLocator& at,
             const QString& method,
             const QVariantList& args,
             std::function<void(const QDBusMessage&)> then) const;
    // Sends without waiting for, or ever reading, an answer.
    void tell(const BusLocator& at, const QString& method, const QVariantList& args = {}) const;
    // Someone owns the name right now; asking starts no service.
    bool hasOwner(const QString& service) const;

    static QDBusMessage message(const BusLocator& at, const QString& method, const QVariantList& args = {});
    static Failure failure(const QDBusMessage& answer);
    static Performed outcome(const QDBusMessage& answer, Silence silence = Silence::MayStillAct);
    // The first value of a reply; invalid for an error or a reply without values.
    static QVariant value(const QDBusMessage& answer);
    // Writes a failed call's error under the locator's category; a reply writes nothing.
    static void logFailure(const BusLocator& at, const QString& method, const QDBusMessage& answer);

private:
    QDBusConnection connection_;
    int timeoutMs_;
};

}  // namespace tarvix::freedesktop
