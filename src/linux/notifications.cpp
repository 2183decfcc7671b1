#include "notifications.hpp"

#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <algorithm>
#include <limits>
#include <utility>

#include "dbus_caller.hpp"
#include "log_categories.hpp"
#include "tarvix_version.h"

namespace tarvix::freedesktop {
namespace {

const QString kCancelKey = QStringLiteral("cancel");
// The server's name for a click on the notification's body.
const QString kDefaultKey = QStringLiteral("default");
// A power action about to happen is the server's "critical" kind: it stays
// on screen, also through do-not-disturb.
constexpr uchar kCritical = 2;
// libdbus's "no time limit": a reply that comes late is still read.
constexpr int kNoTimeout = std::numeric_limits<int>::max();
// Even a close sent at the very end of the grace gets this long to reach the server.
constexpr int kLastCloseMs = 250;

// Waits, without the event loop (the bus is read on its own thread), until
// `done` holds or the deadline has passed.
template <class Done>
void waitUntil(const QDeadlineTimer& deadline, Done&& done) {
    while (!done() && !deadline.hasExpired()) QThread::msleep(5);
}

}  // namespace

Notifications::Notifications(QDBusConnection bus) : bus_(std::move(bus)) {}

Notifications::~Notifications() {
    cancelled_ = nullptr;
    chosen_ = nullptr;
    const QDeadlineTimer grace(kExitGraceMs);
    std::vector<QDBusPendingCall> asked;
    for (QDBusPendingCallWatcher* w : pendingNotify_) {
        w->disconnect(this);
        asked.push_back(*w);
    }
    pendingNotify_.clear();
    wanted_ = false;
    if (id_ != 0) close(std::exchange(id_, 0));
    // Whatever the server still answers within the grace is closed at once.
    waitUntil(grace, [&] {
        std::erase_if(asked, [this](const QDBusPendingCall& call) {
            if (!call.isFinished()) return false;
            const QDBusPendingReply<uint> reply = call;
            if (reply.isValid() && reply.value() != 0) close(reply.value());
            return true;
        });
        return asked.empty();
    });
    const QDeadlineTimer closing(std::max<qint64>(grace.remainingTime(), kLastCloseMs));
    waitUntil(closing, [this] {
        return std::all_of(closes_.begin(), closes_.end(), [](const QDBusPendingCall& c) { return c.isFinished(); });
    });
}

QDBusPendingCall Notifications::send(const QString& method, const QVariantList& args) const {
    return bus_.asyncCall(DBusCaller::message(bus::notifications(), method, args), kNoTimeout);
}

void Notifications::listen() {
    if (listening_) return;
    const BusLocator& at = bus::notifications();
    listening_ = bus_.connect(
        at.service, at.path, at.interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(at.service,
                 at.path,
                 at.interface,
                 QStringLiteral("ActivationToken"),
                 this,
                 SLOT(activationToken(uint, QString)));
    bus_.connect(
        at.service, at.path, at.interface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
}

void Notifications::show(const QString& summary, const QString& body) {
    if (!bus_.isConnected()) return;
    listen();
    const unsigned wish = ++wish_;
    wanted_ = true;
    forgetEarly();
    const QString getCapabilities = QStringLiteral("GetCapabilities");
    auto* asked = new QDBusPendingCallWatcher(send(getCapabilities, {}), this);
    connect(asked,
            &QDBusPendingCallWatcher::finished,
            this,
            [this, wish, summary, body, getCapabilities](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                DBusCaller::logFailure(bus::notifications(), getCapabilities, w->reply());
                if (wish != wish_) return;
                const QDBusPendingReply<QStringList> caps = *w;
                // A server that cannot say still gets the plain notification.
                notify(caps.isValid() && caps.value().contains(QStringLiteral("actions")), summary, body);
            });
}

void Notifications::notify(bool withActions, const QString& summary, const QString& body) {
    QStringList actions;
    // The default action's label is shown by few servers; the click on the
    // body is what it stands for.
    if (withActions) actions << kDefaultKey << QStringLiteral("Anzeigen") << kCancelKey << QStringLiteral("Abbrechen");
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(kCritical)},
                            {QStringLiteral("desktop-entry"), QStringLiteral(TARVIX_APP_ID)}};
    const QVariantList args{QStringLiteral(TARVIX_TITLE),
                            id_,
                            QStringLiteral(TARVIX_APP_ID),  // the icon, installed under this name
                            summary,
                            body,
                            actions,
                            hints,
                            0};  // never expires: it stands until withdrawn
    auto* sent = new QDBusPendingCallWatcher(send(QStringLiteral("Notify"), args), this);
    pendingNotify_.push_back(sent);
    answerAwaited_ = true;
    early_.clear();
    const unsigned wish = wish_;
    connect(sent, &QDBusPendingCallWatcher::finished, this, [this, wish](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        std::erase(pendingNotify_, w);
        const QDBusPendingReply<uint> reply = *w;
        DBusCaller::logFailure(bus::notifications(), QStringLiteral("Notify"), w->reply());
        if (reply.isValid() && reply.value() == 0)
            qCWarning(lcNotify) << "the notification server gave the warning no id";
        if (!reply.isValid() || reply.value() == 0) {
            if (wish == wish_) forgetEarly();
            return;
        }
        const uint id = reply.value();
        if (wish == wish_ && wanted_) {
            id_ = id;
            answerAwaited_ = false;
            replayEarly();
            return;
        }
        // Withdrawn or replaced while the server was answering.
        if (id != id_) close(id);
    });
}

void Notifications::withdraw() {
    ++wish_;
    wanted_ = false;
    forgetEarly();
    if (id_ != 0) close(std::exchange(id_, 0));
}

void Notifications::close(uint id) {
    std::erase_if(closes_, [](const QDBusPendingCall& c) { return c.isFinished(); });
    const QDBusPendingCall call = send(QStringLiteral("CloseNotification"), {id});
    closes_.push_back(call);
    auto* closing = new QDBusPendingCallWatcher(call, this);
    connect(closing, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        DBusCaller::logFailure(bus::notifications(), QStringLiteral("CloseNotification"), w->reply());
    });
}

bool Notifications::current(uint id) const {
    return id != 0 && wanted_ && (id == id_ || id == closedByServer_);
}

void Notifications::activationToken(uint id, const QString& token) {
    tokenId_ = id;
    token_ = token;
}

void Notifications::forgetEarly() {
    closedByServer_ = 0;
    answerAwaited_ = false;
    early_.clear();
}

void Notifications::replayEarly() {
    const std::vector<Early> early = std::exchange(early_, {});
    for (const Early& e : early) {
        if (e.id != id_ && e.id != closedByServer_) continue;
        if (e.key.isEmpty())
            closed(e.id, 0);
        else
            actionInvoked(e.id, e.key);
    }
}

void Notifications::actionInvoked(uint id, const QString& key) {
    if (answerAwaited_ && id != 0 && id != id_) {
        // Perhaps ours, clicked before the server's answer reached us.
        early_.push_back({id, key});
        return;
    }
    if (!current(id)) return;
    if (key == kCancelKey) {
        if (cancelled_) cancelled_();
    } else if (key == kDefaultKey) {
        // The server sends the token just before the action it belongs to.
        const QString token = tokenId_ == id ? std::exchange(token_, QString()) : QString();
        if (chosen_) chosen_(token);
    }
}

void Notifications::closed(uint id, uint /*reason*/) {
    if (answerAwaited_ && id != 0 && id != id_) {
        early_.push_back({id, {}});
        return;
    }
    if (id == 0 || id != id_) return;
    id_ = 0;
    closedByServer_ = id;
}

}  // namespace tarvix::freedesktop
