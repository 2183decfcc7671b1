// One D-Bus method call and its reply. The wait keeps the program's windows
// painting and its timers running (a polkit agent may be asking meanwhile);
// a missing service, a refusal and a reply that never comes all end in an
// error message.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

namespace tarvix::linux {

class DBusCaller {
public:
    DBusCaller(QDBusConnection connection, int timeoutMs) : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

    QDBusMessage call(const QString& service,
                      const QString& path,
                      const QString& interface,
                      const QString& method,
                      const QVariantList& args = {}) const;
    // True for a reply, false for an error or no answer.
    bool succeeds(const QString& service,
                  const QString& path,
                  const QString& interface,
                  const QString& method,
                  const QVariantList& args = {}) const;
    // Someone owns the name right now; asking starts no service.
    bool hasOwner(const QString& service) const;

    static bool isReply(const QDBusMessage& m) { return m.type() == QDBusMessage::ReplyMessage; }

private:
    QDBusConnection connection_;
    int timeoutMs_;
};

}  // namespace tarvix::linux
