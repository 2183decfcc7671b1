// The warning before the action as a desktop notification of
// org.freedesktop.Notifications on the session bus, with an "Abbrechen"
// action where the server offers actions. Every call is asynchronous: the
// windows never wait for the server. Without a server, or on an error, nothing
// shows and nobody is told.
//
// A server may answer late (a busy session, a server still starting): no
// reply is given up on, so no notification it shows is forgotten. A late
// reply for the warning still wanted is adopted, and "Abbrechen" on it works;
// one for a warning withdrawn or replaced meanwhile is closed at once.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace tarvix::freedesktop {

class Notifications : public QObject {
    Q_OBJECT
public:
    // How long the end of the program waits for the server: for the replies
    // still missing, so that their notifications can be closed, and for the
    // closing itself.
    static constexpr int kExitGraceMs = 2000;

    explicit Notifications(QDBusConnection bus);
    // Withdraws every notification still shown or still being answered,
    // waiting for the server at most kExitGraceMs, so that none outlives the
    // program.
    ~Notifications() override;
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // Shows the notification, or replaces the one shown.
    void show(const QString& summary, const QString& body);
    void withdraw();
    // Runs when the user chooses "Abbrechen" on the notification now shown.
    void onCancel(std::function<void()> cancelled) { cancelled_ = std::move(cancelled); }
    // Runs when the user clicks the notification itself; `token` is the
    // activation token the server sent for that click, or empty.
    void onChosen(std::function<void(const QString& token)> chosen) { chosen_ = std::move(chosen); }

private slots:
    void actionInvoked(uint id, const QString& key);
    void activationToken(uint id, const QString& token);
    void closed(uint id, uint reason);

private:
    // Sent to the server, with no limit on the wait for its answer.
    QDBusPendingCall send(const QString& method, const QVariantList& args) const;
    void listen();
    void notify(bool withActions, const QString& summary, const QString& body);
    void close(uint id);
    // The notification of the warning now wanted, also one the server closed
    // on its own while the same warning stands (a server may report the
    // closing before the action that closed it).
    bool current(uint id) const;
    // A new wish: what the server said of the earlier one is no longer heard.
    void forgetEarly();
    // What came for the notification before its id did, now that it is known.
    void replayEarly();

    QDBusConnection bus_;
    bool listening_ = false;
    // Moves on with every show and withdrawal: a reply to an earlier one is stale.
    unsigned wish_ = 0;
    bool wanted_ = false;
    uint id_ = 0;              // the notification on screen, 0: none
    uint closedByServer_ = 0;  // of the current wish, 0: none
    uint tokenId_ = 0;
    QString token_;
    // The Notify of the current wish is not answered yet; meanwhile every
    // action and closing is kept, in order, since its id may turn out ours.
    bool answerAwaited_ = false;
    struct Early {
        uint id;
        QString key;  // empty: closed
    };
    std::vector<Early> early_;
    // Every Notify the server has not answered yet.
    std::vector<QDBusPendingCallWatcher*> pendingNotify_;
    // Every CloseNotification not answered yet.
    std::vector<QDBusPendingCall> closes_;
    std::function<void()> cancelled_;
    std::function<void(const QString&)> chosen_;
};

}  // namespace tarvix::freedesktop
