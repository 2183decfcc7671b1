// One D-Bus method call and its reply. The wait keeps the program's windows
// painting and its timers running (a polkit agent may be asking meanwhile);
// a missing service, a refusal and a reply that never comes all end in an
// error message, which outcome() tells apart.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include "platform.hpp"

namespace tarvix::linux {

class DBusCaller {
public:
    DBusCaller(QDBusConnection connection, int timeoutMs) : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

    QDBusMessage call(const QString& service,
                      const QString& path,
                      const QString& interface,
                      const QString& method,
                      const QVariantList& args = {}) const;
    // A reply is Accepted; no reply within the timeout NoAnswer, since the
    // service may still act on it; any other error Refused.
    Performed performs(const QString& service,
                       const QString& path,
                       const QString& interface,
                       const QString& method,
                       const QVariantList& args = {}) const;
    // Someone owns the name right now; asking starts no service.
    bool hasOwner(const QString& service) const;

    static bool isReply(const QDBusMessage& m) { return m.type() == QDBusMessage::ReplyMessage; }
    static Performed outcome(const QDBusMessage& m);

private:
    QDBusConnection connection_;
    int timeoutMs_;
};

}  // namespace tarvix::linux
