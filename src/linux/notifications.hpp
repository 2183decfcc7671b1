// The warning before the action as a desktop notification of
// org.freedesktop.Notifications on the session bus, with an "Abbrechen"
// action where the server offers actions. Every call is asynchronous: the
// windows never wait for the server. Without a server, or on an error, nothing
// shows and nobody is told.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tarvix::linux {

class Notifications : public QObject {
    Q_OBJECT
public:
    // How long a call may wait for the server; only the last withdrawal, at
    // the end of the program, ever waits.
    static constexpr int kReplyTimeoutMs = 2000;

    explicit Notifications(QDBusConnection bus);
    // Withdraws a notification still shown, waiting for the server at most
    // kReplyTimeoutMs, so that none outlives the program.
    ~Notifications() override;
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // Shows the notification, or replaces the one shown.
    void show(const QString& summary, const QString& body);
    void withdraw();
    // Runs when the user chooses "Abbrechen" on the notification now shown.
    void onCancel(std::function<void()> cancelled) { cancelled_ = std::move(cancelled); }

private slots:
    void actionInvoked(uint id, const QString& key);
    void closed(uint id, uint reason);

private:
    QDBusMessage method(const QString& name, const QVariantList& args) const;
    void notify(bool withActions, const QString& summary, const QString& body);
    void close(uint id);

    QDBusConnection bus_;
    bool listening_ = false;
    // Moves on with every show and withdrawal: a reply to an earlier one is stale.
    unsigned wish_ = 0;
    bool wanted_ = false;
    uint id_ = 0;  // the notification on screen, 0: none
    QDBusPendingCallWatcher* pendingNotify_ = nullptr;
    std::optional<QDBusPendingCall> lastClose_;
    std::function<void()> cancelled_;
};

}  // namespace tarvix::linux
