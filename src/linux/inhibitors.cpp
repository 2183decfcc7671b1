#include "inhibitors.hpp"

#include <fcntl.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <algorithm>
#include <optional>
#include <utility>

#include "dbus_caller.hpp"
#include "log_categories.hpp"

namespace tarvix::freedesktop {
namespace {

const QString kWho = QStringLiteral("Tarvix");
const QString kWhy = QStringLiteral("Ein geplanter Vorgang wartet");

constexpr int kDesktopTimeoutMs = 25 * 1000;
// The portal's flag for suspending; 8 (idle) would keep the screen on as well.
constexpr quint32 kPortalSuspend = 4;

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

int desktopTimeout(const State& s) {
    return std::min(s.timeoutMs, kDesktopTimeoutMs);
}

DBusCaller systemBus(const State& s) {
    return DBusCaller(QDBusConnection::systemBus(), s.timeoutMs);
}

DBusCaller sessionBus(const State& s) {
    return DBusCaller(QDBusConnection::sessionBus(), desktopTimeout(s));
}

// The desktop's requests are given back without waiting for the answer.
void closePortalRequest(const State& s, const QString& handle) {
    sessionBus(s).tell(bus::portalRequest(handle), QStringLiteral("Close"));
}

void unInhibitPowerManagement(const State& s, quint32 cookie) {
    sessionBus(s).tell(bus::powerManagement(), QStringLiteral("UnInhibit"), {cookie});
}

void askIdle(const Shared& s) {
    s->idleAsked = true;
    const QVariantList args{QStringLiteral("idle"), kWho, kWhy, QStringLiteral("block")};
    systemBus(*s).ask(bus::login1Manager(), QStringLiteral("Inhibit"), args, [s](const QDBusMessage& answer) {
        s->idleAsked = false;
        if (DBusCaller::failure(answer) != DBusCaller::Failure::None) return;  // logged by the call
        QDBusUnixFileDescriptor fd = DBusCaller::value(answer).value<QDBusUnixFileDescriptor>();
        if (!fd.isValid()) {
            qCWarning(lcPower) << "logind's inhibitor came without a valid descriptor";
            return;
        }
        // A program started later must not inherit the inhibitor and keep it alive.
        ::fcntl(fd.fileDescriptor(), F_SETFD, FD_CLOEXEC);
        // Not wanted any more: fd goes out of scope here, and closing it ends the inhibitor.
        if (s->wanted) s->idle = fd;
    });
}

void askPowerManagement(const Shared& s) {
    sessionBus(*s).ask(
        bus::powerManagement(), QStringLiteral("Inhibit"), {kWho, kWhy}, [s](const QDBusMessage& answer) {
            s->desktopAsked = false;
            const QVariant value = DBusCaller::value(answer);
            if (!value.isValid()) return;
            const quint32 cookie = value.toUInt();
            if (s->wanted)
                s->cookie = cookie;
            else
                unInhibitPowerManagement(*s, cookie);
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
    const QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("reason"), kWhy}};
    const QVariantList args{QString(), kPortalSuspend, options};
    sessionBus(*s).ask(bus::portalInhibit(), QStringLiteral("Inhibit"), args, [s, token](const QDBusMessage& answer) {
        const QVariant value = DBusCaller::value(answer);
        if (!value.isValid()) {
            // Should the portal still answer, its request ends with this.
            if (answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply"))
                closePortalRequest(*s, portalRequestPath(token));
            // No portal here: the power manager of the desktop, if there is one.
            if (s->wanted)
                askPowerManagement(s);
            else
                s->desktopAsked = false;
            return;
        }
        s->desktopAsked = false;
        const QString handle = value.value<QDBusObjectPath>().path();
        if (s->wanted)
            s->portalHandle = handle;
        else
            closePortalRequest(*s, handle);
    });
}

void releaseAll(State& s) {
    s.wanted = false;
    s.idle = QDBusUnixFileDescriptor();  // closing it ends the inhibitor
    if (!s.portalHandle.isEmpty()) closePortalRequest(s, std::exchange(s.portalHandle, QString()));
    if (s.cookie) unInhibitPowerManagement(s, *std::exchange(s.cookie, std::nullopt));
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

}  // namespace tarvix::freedesktop
