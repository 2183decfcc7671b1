/*
 * Carries one request to the running instance as blocking D-Bus calls on the session bus and turns
 * each outcome into an exit code with a text. askInstance picks the bus method for the kind of
 * request, and call sends it and folds the bus failures into kExitNoInstance. programArguments
 * stands apart from this: it works on the command line alone and touches no bus.
 */
#include "instance_client.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>

#include <algorithm>
#include <array>
#include <string_view>

#include "control_channel.hpp"
#include "dbus_caller.hpp"

namespace tarvix::freedesktop {
namespace {

const char* const kNotRunning = "Tarvix läuft nicht.";
const char* const kNoAnswer = "Tarvix antwortet nicht; es wurde nichts ausgeführt.";

// Long enough for a user to answer a box of the instance's window.
constexpr int kStartWithinMs = 30 * 60 * 1000;

// Every failure yields kExitNoInstance, so callers can test that one code; only the text tells a
// missing instance from a silent or refusing one. The Start case below relies on this.
Reply call(QDBusConnection& bus, const QString& method, const QVariantList& args, int timeoutMs) {
    // Blocking without an event loop: this process has nothing else to do,
    // and what went wrong is said on the terminal, not logged.
    const QDBusMessage reply = bus.call(DBusCaller::message(channel(), method, args), QDBus::Block, timeoutMs);
    switch (DBusCaller::failure(reply)) {
        case DBusCaller::Failure::None: {
            const QVariantList out = reply.arguments();
            // Two values are read as exit code and text; an answer with any other number of them
            // counts as done, with no text.
            if (out.size() == 2) return {out[0].toInt(), out[1].toString().toStdString()};
            return {kExitDone, {}};
        }
        case DBusCaller::Failure::NoOwner:
            return {kExitNoInstance, kNotRunning};
        case DBusCaller::Failure::NoAnswer:
            return {kExitNoInstance, kNoAnswer};
        case DBusCaller::Failure::NotUnderstood:
        case DBusCaller::Failure::Refused:
            break;
    }
    // Only NotUnderstood and Refused get here, since the other cases return; the bus's own error
    // message is appended.
    return {kExitNoInstance, "Tarvix lehnt ab: " + reply.errorMessage().toStdString()};
}

}  // namespace

Reply askInstance(const Request& r) {
    // QtDBus registers its types lazily, from its own thread as well; in a
    // process that only makes one call the two may race (a warning of an
    // "invalid type" on standard error). Registered here first.
    qRegisterMetaType<QDBusArgument>();
    qRegisterMetaType<QDBusVariant>();
    qRegisterMetaType<QDBusObjectPath>();
    qRegisterMetaType<QDBusSignature>();
    qRegisterMetaType<QDBusUnixFileDescriptor>();
    qRegisterMetaType<QDBusMessage>();
    qRegisterMetaType<QDBusError>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no instance can be reached, so this reads the same as none running.
    if (!bus.isConnected()) return {kExitNoInstance, kNotRunning};
    switch (r.kind) {
        case Request::Kind::Status:
            return call(bus, QStringLiteral("Status"), {}, kAnswerWithinMs);
        case Request::Kind::Stop:
            return call(bus, QStringLiteral("Stop"), {}, kAnswerWithinMs);
        case Request::Kind::Show:
            return call(bus, QStringLiteral("Show"), {}, kAnswerWithinMs);
        case Request::Kind::Start: {
            // A hung instance is found out quickly, before the long wait.
            if (Reply alive = call(bus, QStringLiteral("Status"), {}, kAnswerWithinMs); alive.code == kExitNoInstance)
                return alive;
            // Minutes and seconds are padded to two digits, hours are not: a countdown of 1, 5 and
            // 9 gives "in 1:05:09", a clock time of 7, 30 and 0 gives "um 7:30:00".
            const std::string when = (r.countdown ? "in " : "um ") + std::to_string(r.hours) + ":" +
                                     (r.minutes < 10 ? "0" : "") + std::to_string(r.minutes) + ":" +
                                     (r.seconds < 10 ? "0" : "") + std::to_string(r.seconds);
            // The instance may still end after the Status call; call then reports that failure
            // like any other.
            return call(bus,
                        QStringLiteral("Start"),
                        {QString::fromStdString(r.mode), QString::fromStdString(when)},
                        kStartWithinMs);
        }
        case Request::Kind::Help:
        case Request::Kind::Version:
            break;
    }
    // Help and Version end up here: they have no bus method, so nothing is sent for them.
    return {kExitBadWords, {}};
}

std::vector<std::string> programArguments(int argc, char** argv) {
    // QGuiApplication's and QApplication's options; those of the first list take a value.
    static constexpr std::array<std::string_view, 13> withValue{"platform",
                                                                "platformpluginpath",
                                                                "platformtheme",
                                                                "plugin",
                                                                "qwindowgeometry",
                                                                "qwindowicon",
                                                                "qwindowtitle",
                                                                "session",
                                                                "display",
                                                                "geometry",
                                                                "style",
                                                                "stylesheet",
                                                                "qmljsdebugger"};
    static constexpr std::array<std::string_view, 6> alone{
        "reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::string_view name;
        if (a.starts_with("--") && a.size() > 2) {
            name = a.substr(2);
        } else if (a.starts_with("-") && !a.starts_with("--")) {
            // One dash and two are treated alike. A lone "-" gives an empty name, which is in
            // neither list, so it is kept.
            name = a.substr(1);
        } else {
            // Plain words and a bare "--" are kept; "--" does not end the search, so Qt options
            // after it are still removed.
            out.emplace_back(a);
            continue;
        }
        // Without '=' eq is npos and substr returns the whole name.
        const std::size_t eq = name.find('=');
        const std::string_view bare = name.substr(0, eq);
        if (std::ranges::find(withValue, bare) != withValue.end()) {
            // The value is the next word unless it was joined by '=': "-style fusion x" leaves
            // "x", while "-style=fusion x" drops only the first word. The next word is taken even
            // if it starts with a dash; at the end of the line there is none to skip.
            if (eq == std::string_view::npos && i + 1 < argc) ++i;
            continue;
        }
        // These take no value, so "-sync" is dropped but "-sync=1" is kept.
        if (eq == std::string_view::npos && std::ranges::find(alone, bare) != alone.end()) continue;
        out.emplace_back(a);
    }
    return out;
}

}  // namespace tarvix::freedesktop
