#include "notifications.hpp"

#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

#include "tarvix_version.h"

namespace tarvix::linux {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kCancelKey = QStringLiteral("cancel");
// A power action about to happen is the server's "critical" kind: it stays
// on screen, also through do-not-disturb.
constexpr uchar kCritical = 2;

}  // namespace

Notifications::Notifications(QDBusConnection bus) : bus_(std::move(bus)) {}

Notifications::~Notifications() {
    cancelled_ = nullptr;
    if (pendingNotify_) {
        pendingNotify_->disconnect(this);
        pendingNotify_->waitForFinished();
        const QDBusPendingReply<uint> reply = *pendingNotify_;
        if (reply.isValid() && reply.value() != 0) id_ = reply.value();
    }
    if (id_ != 0) {
        bus_.call(method(QStringLiteral("CloseNotification"), {id_}), QDBus::Block, kReplyTimeoutMs);
    } else if (lastClose_) {
        lastClose_->waitForFinished();
    }
}

QDBusMessage Notifications::method(const QString& name, const QVariantList& args) const {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kService, name);
    m.setArguments(args);
    return m;
}

void Notifications::show(const QString& summary, const QString& body) {
    if (!bus_.isConnected()) return;
    if (!listening_) {
        listening_ = bus_.connect(
            kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
        bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
    }
    const unsigned wish = ++wish_;
    wanted_ = true;
    auto* asked = new QDBusPendingCallWatcher(
        bus_.asyncCall(method(QStringLiteral("GetCapabilities"), {}), kReplyTimeoutMs), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this, wish, summary, body](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (wish != wish_) return;
        const QDBusPendingReply<QStringList> caps = *w;
        // A server that cannot say still gets the plain notification.
        notify(caps.isValid() && caps.value().contains(QStringLiteral("actions")), summary, body);
    });
}

void Notifications::notify(bool withActions, const QString& summary, const QString& body) {
    QStringList actions;
    if (withActions) actions << kCancelKey << QStringLiteral("Abbrechen");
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
    auto* sent =
        new QDBusPendingCallWatcher(bus_.asyncCall(method(QStringLiteral("Notify"), args), kReplyTimeoutMs), this);
    pendingNotify_ = sent;
    const unsigned wish = wish_;
    connect(sent, &QDBusPendingCallWatcher::finished, this, [this, wish](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (pendingNotify_ == w) pendingNotify_ = nullptr;
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isValid() || reply.value() == 0) return;
        const uint id = reply.value();
        if (wish == wish_ && wanted_) {
            id_ = id;
            return;
        }
        // Withdrawn or replaced while the server was answering.
        if (id != id_) close(id);
    });
}

void Notifications::withdraw() {
    ++wish_;
    wanted_ = false;
    if (id_ != 0) close(std::exchange(id_, 0));
}

void Notifications::close(uint id) {
    lastClose_ = bus_.asyncCall(method(QStringLiteral("CloseNotification"), {id}), kReplyTimeoutMs);
}

void Notifications::actionInvoked(uint id, const QString& key) {
    if (id == 0 || id != id_ || key != kCancelKey) return;
    if (cancelled_) cancelled_();
}

void Notifications::closed(uint id, uint /*reason*/) {
    if (id != 0 && id == id_) id_ = 0;
}

}  // namespace tarvix::linux
