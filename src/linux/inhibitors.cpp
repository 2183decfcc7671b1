#include "inhibitors.hpp"

#include <fcntl.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace tarvix::linux {
namespace {

const QString kWho = QStringLiteral("Tarvix");
const QString kWhy = QStringLiteral("Ein geplanter Vorgang wartet");

constexpr int kDesktopTimeoutMs = 25 * 1000;
// The portal's flag for suspending; 8 (idle) would keep the screen on as well.
constexpr quint32 kPortalSuspend = 4;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPowerManagement = QStringLiteral("org.freedesktop.PowerManagement");
const QString kPowerManagementPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString kPowerManagementInhibit = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");

}  // namespace

struct Inhibitors::State {
    int timeoutMs = 0;
    bool wanted = false;

    bool idleAsked = false;  // a request on its way
    QDBusUnixFileDescriptor idle;

    bool desktopAsked = false;
    QString portalHandle;           // held: the portal's request object
    std::optional<quint32> cookie;  // held: the power manager's cookie
    int portalTokens = 0;
};

namespace {

using State = Inhibitors::State;
using Shared = std::shared_ptr<State>;

// Calls `then` with the answer (a reply or an error) once it has come, from
// the event loop; the state lives as long as an answer is awaited.
void ask(const QDBusConnection& bus, const QDBusMessage& call, int timeoutMs, std::function<void(QDBusMessage)> then) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [then = std::move(then)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        then(w->reply());
    });
}

bool isReply(const QDBusMessage& m) {
    return m.type() == QDBusMessage::ReplyMessage && !m.arguments().isEmpty();
}

int desktopTimeout(const State& s) {
    return std::min(s.timeoutMs, kDesktopTimeoutMs);
}

// The desktop's requests are given back without waiting for the answer.
void tell(const QString& service,
          const QString& path,
          const QString& interface,
          const QString& method,
          const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    QDBusConnection::sessionBus().send(m);
}

void closePortalRequest(const QString& handle) {
    tell(kPortal, handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
}

void unInhibitPowerManagement(quint32 cookie) {
    tell(kPowerManagement, kPowerManagementPath, kPowerManagementInhibit, QStringLiteral("UnInhibit"), {cookie});
}

void askIdle(const Shared& s) {
    s->idleAsked = true;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                    QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"),
                                                    QStringLiteral("Inhibit"));
    m.setArguments({QStringLiteral("idle"), kWho, kWhy, QStringLiteral("block")});
    m.setInteractiveAuthorizationAllowed(true);
    ask(QDBusConnection::systemBus(), m, s->timeoutMs, [s](const QDBusMessage& answer) {
        s->idleAsked = false;
        if (!isReply(answer)) return;
        QDBusUnixFileDescriptor fd = answer.arguments().constFirst().value<QDBusUnixFileDescriptor>();
        if (!fd.isValid()) return;
        // A program started later must not inherit the inhibitor and keep it alive.
        ::fcntl(fd.fileDescriptor(), F_SETFD, FD_CLOEXEC);
        // Not wanted any more: fd goes out of scope here, and closing it ends the inhibitor.
        if (s->wanted) s->idle = fd;
    });
}

void askPowerManagement(const Shared& s) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        kPowerManagement, kPowerManagementPath, kPowerManagementInhibit, QStringLiteral("Inhibit"));
    m.setArguments({kWho, kWhy});
    ask(QDBusConnection::sessionBus(), m, desktopTimeout(*s), [s](const QDBusMessage& answer) {
        s->desktopAsked = false;
        if (!isReply(answer)) return;
        const quint32 cookie = answer.arguments().constFirst().toUInt();
        if (s->wanted)
            s->cookie = cookie;
        else
            unInhibitPowerManagement(cookie);
    });
}

// The portal names the request object after the caller and a token of its
// choice, so that one whose answer came too late can still be closed.
QString portalRequestPath(const QString& token) {
    QString sender = QDBusConnection::sessionBus().baseService();
    if (sender.startsWith(u':')) sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

void askPortal(const Shared& s) {
    s->desktopAsked = true;
    const QString token = QStringLiteral("tarvix%1").arg(++s->portalTokens);
    QDBusMessage m = QDBusMessage::createMethodCall(kPortal,
                                                    QStringLiteral("/org/freedesktop/portal/desktop"),
                                                    QStringLiteral("org.freedesktop.portal.Inhibit"),
                                                    QStringLiteral("Inhibit"));
    const QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("reason"), kWhy}};
    m.setArguments({QString(), kPortalSuspend, options});
    ask(QDBusConnection::sessionBus(), m, desktopTimeout(*s), [s, token](const QDBusMessage& answer) {
        if (!isReply(answer)) {
            // Should the portal still answer, its request ends with this.
            if (answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply"))
                closePortalRequest(portalRequestPath(token));
            // No portal here: the power manager of the desktop, if there is one.
            if (s->wanted)
                askPowerManagement(s);
            else
                s->desktopAsked = false;
            return;
        }
        s->desktopAsked = false;
        const QString handle = answer.arguments().constFirst().value<QDBusObjectPath>().path();
        if (s->wanted)
            s->portalHandle = handle;
        else
            closePortalRequest(handle);
    });
}

void releaseAll(State& s) {
    s.wanted = false;
    s.idle = QDBusUnixFileDescriptor();  // closing it ends the inhibitor
    if (!s.portalHandle.isEmpty()) closePortalRequest(std::exchange(s.portalHandle, QString()));
    if (s.cookie) unInhibitPowerManagement(*std::exchange(s.cookie, std::nullopt));
}

}  // namespace

Inhibitors::Inhibitors(int timeoutMs) : state_(std::make_shared<State>()) {
    state_->timeoutMs = timeoutMs;
}

Inhibitors::~Inhibitors() {
    releaseAll(*state_);
}

void Inhibitors::setTimeout(int ms) {
    state_->timeoutMs = ms;
}

void Inhibitors::want(bool on) {
    if (!on) {
        releaseAll(*state_);
        return;
    }
    state_->wanted = true;
    // An answer still on its way is taken when it comes.
    if (!state_->idle.isValid() && !state_->idleAsked) askIdle(state_);
    if (!desktopHeld() && !state_->desktopAsked) askPortal(state_);
}

bool Inhibitors::idleHeld() const {
    return state_->idle.isValid();
}

bool Inhibitors::desktopHeld() const {
    return !state_->portalHandle.isEmpty() || state_->cookie.has_value();
}

bool Inhibitors::settled() const {
    return !state_->idleAsked && !state_->desktopAsked;
}

}  // namespace tarvix::linux
