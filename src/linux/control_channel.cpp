/*
 * Claims the program's name on the session bus and answers the calls made to its one object there.
 * A claim registers the object and then asks for the name, on a worker thread if begun early;
 * claimed() collects the result and, for the owner, hooks publish() to the shell's onSynced.
 * Incoming calls pass handleMessage(), which compares user ids, and then answer(), which runs
 * requests on the core through the shell's forward(). Property reads and publish() refresh the
 * same remote_, while published_ keeps what was last signalled.
 */
#include "control_channel.hpp"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>

#include "shell.hpp"

Q_LOGGING_CATEGORY(lcChannel, "tarvix.channel")

namespace tarvix::freedesktop {
namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");

// Builds the State property as a struct of signature (bss), wrapped in a QDBusVariant because the
// reply to Get is a variant. The field order must match the type given in introspect(). Callers
// that fill a QVariantMap take the inner value out again, as the map adds a variant layer of its
// own.
QVariant stateValue(const RemoteRequests::State& s) {
    QDBusArgument a;
    a.beginStructure();
    a << s.waiting << QString::fromStdString(s.mode) << QString::fromStdString(s.moment);
    a.endStructure();
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(a)));
}

QVariantList replyArgs(const Reply& r) {
    return {r.code, QString::fromStdString(r.text)};
}

}  // namespace

QString channelPath() {
    return QLatin1Char('/') + QString::fromLatin1(kChannelName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

BusLocator channel() {
    return {QString::fromLatin1(kChannelName), channelPath(), QString::fromLatin1(kChannelInterface), lcChannel};
}

// QDBusConnection has no default constructor, so bus_ is given a name here; claim() assigns the
// session bus.
ControlChannel::ControlChannel(qt::Shell& shell, App& app)
    : shell_(shell), remote_(app), bus_(QString()) {}

ControlChannel::~ControlChannel() {
    // The worker thread uses this object, so its end is awaited first. wait() leaves an exception
    // in the future, where get() would throw it out of the destructor.
    if (claiming_.valid()) claiming_.wait();
    shell_.onSynced = nullptr;
    if (registered_) bus_.unregisterObject(channelPath());
}

void ControlChannel::beginClaim() {
    claiming_ = std::async(std::launch::async, [this] { return claim(); });
}

// Without a beginClaim() the claim runs right here. Call it once: get() empties the future, so a
// further call would claim again. The callback is set on the caller's thread, not on the worker's.
ControlChannel::Claim ControlChannel::claimed() {
    const Claim c = claiming_.valid() ? claiming_.get() : claim();
    if (c == Claim::Owner) shell_.onSynced = [this] { publish(); };
    return c;
}

ControlChannel::Claim ControlChannel::claim() {
    bus_ = QDBusConnection::sessionBus();
    if (!bus_.isConnected() || !bus_.interface()) return Claim::NoBus;
    // The object first: a call that comes the moment the name is ours finds it.
    registered_ = bus_.registerVirtualObject(channelPath(), this);
    if (!registered_) {
        qCWarning(lcChannel) << "the object" << channelPath() << "could not be put on the session bus";
        return Claim::NoBus;
    }
    // DontQueueService makes a name already held fail at once instead of waiting for its owner to
    // leave; DontAllowReplacement keeps a later instance from taking it over.
    const auto reply = bus_.interface()->registerService(QString::fromLatin1(kChannelName),
                                                         QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return Claim::Owner;
    // Without the name the object must go too, and registered_ is cleared so that neither
    // publish() nor the destructor acts on it.
    bus_.unregisterObject(channelPath());
    registered_ = false;
    if (!reply.isValid()) {
        qCWarning(lcChannel) << "the name" << kChannelName << "could not be asked for:" << reply.error().name()
                             << reply.error().message();
        return Claim::NoBus;
    }
    return Claim::Taken;
}

// Takes the same way through the shell as a bus call, but without the user check. The lambda fills
// a local by reference, so forward() has to run it before returning.
Reply ControlChannel::handleHere(const Request& r) {
    Reply out;
    shell_.forward([&](App&) { out = remote_.handle(r); });
    return out;
}

void ControlChannel::publish() {
    if (!registered_) return;
    remote_.refresh();
    // Against what was said last: a request's own reading is news too.
    if (remote_.state() == published_) return;
    // published_ starts as a default State, so a first state equal to that sends no signal.
    published_ = remote_.state();
    QDBusMessage signal = QDBusMessage::createSignal(channelPath(), kProperties, QStringLiteral("PropertiesChanged"));
    QVariantMap changed;
    // The signal carries the interface, the changed values and the names of properties invalidated
    // without a value; the last list is empty because State's value is sent along.
    changed.insert(QStringLiteral("State"), stateValue(remote_.state()).value<QDBusVariant>().variant());
    signal << QString::fromLatin1(kChannelInterface) << changed << QStringList{};
    bus_.send(signal);
}

bool ControlChannel::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // False leaves the message to Qt; true means it has been dealt with, even where no reply was
    // sent.
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    // Only this user may start or stop a run of this user's session.
    const auto uid = connection.interface()->serviceUid(message.service());
    // A caller gone before its turn (it gave up waiting) gets no answer.
    if (!uid.isValid()) return true;
    if (uid.value() != ::getuid()) {
        qCWarning(lcChannel) << "a call of" << message.member() << "from" << message.service()
                             << "of another user refused";
        connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                 QStringLiteral("Tarvix nimmt nur Aufträge desselben Benutzers an.")));
        return true;
    }
    connection.send(answer(message));
    return true;
}

QDBusMessage ControlChannel::answer(const QDBusMessage& m) {
    const QString iface = m.interface();
    const QString member = m.member();
    const QVariantList args = m.arguments();
    const QString own = QString::fromLatin1(kChannelInterface);
    const auto wrongArgs = [&m] {
        return m.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Falsche Argumente."));
    };
    if (iface == kProperties) {
        // The signature test comes first so that args[0] and args[1] exist and are strings; a Get
        // with other arguments ends at the unknown-method error below.
        if (member == QLatin1String("Get") && m.signature() == QLatin1String("ss")) {
            if (args[0].toString() != own || args[1].toString() != QLatin1String("State"))
                return m.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("Unbekannte Eigenschaft."));
            remote_.refresh();
            return m.createReply(stateValue(remote_.state()));
        }
        if (member == QLatin1String("GetAll") && m.signature() == QLatin1String("s")) {
            QVariantMap all;
            // Another interface gets an empty map, not an error.
            if (args[0].toString() == own) {
                remote_.refresh();
                all.insert(QStringLiteral("State"), stateValue(remote_.state()).value<QDBusVariant>().variant());
            }
            return m.createReply(QVariant::fromValue(all));
        }
        if (member == QLatin1String("Set"))
            return m.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Nur zu lesen."));
    }
    if (iface == kIntrospectable && member == QLatin1String("Introspect")) {
        return m.createReply(QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection "
                                            "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                                            "introspect.dtd\">\n<node>") +
                             introspect(m.path()) + QStringLiteral("</node>\n"));
    }
    if (iface == kPeer && member == QLatin1String("Ping")) return m.createReply();
    // D-Bus lets a caller leave the interface out, so an empty one counts as the program's own.
    if (iface.isEmpty() || iface == own) {
        if (member == QLatin1String("Status") && args.isEmpty()) {
            Reply r;
            shell_.forward([&](App&) { r = remote_.status(); });
            return m.createReply(replyArgs(r));
        }
        if (member == QLatin1String("Stop") && args.isEmpty()) {
            Reply r;
            shell_.forward([&](App&) { r = remote_.stop(); });
            return m.createReply(replyArgs(r));
        }
        if (member == QLatin1String("Show") && args.isEmpty()) {
            shell_.forward([&](App&) { remote_.show(); });
            return m.createReply();
        }
        if (member == QLatin1String("Start")) {
            if (m.signature() != QLatin1String("ss")) return wrongArgs();
            const Parsed p = parseStartCall(args[0].toString().toStdString(), args[1].toString().toStdString());
            // Words that cannot be parsed come back as an ordinary reply with kExitBadWords and
            // the parser's text, before the shell is involved; a wrong signature is a D-Bus error
            // instead.
            if (!p.request) return m.createReply(replyArgs({kExitBadWords, p.error}));
            Reply r;
            shell_.forward([&](App&) { r = remote_.start(*p.request); });
            return m.createReply(replyArgs(r));
        }
    }
    return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("Unbekannte Methode ") + member + '.');
}

// Gives only the interface elements; answer() wraps them in the node. The text is kept by hand, so
// a method or signature changed in answer() must be changed here too. The path is ignored, as only
// one object is registered.
QString ControlChannel::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"" TARVIX_APP_ID
        "\">"
        "<method name=\"Start\"><arg name=\"mode\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"when\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"code\" type=\"i\" direction=\"out\"/><arg name=\"text\" type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Stop\"><arg name=\"code\" type=\"i\" direction=\"out\"/>"
        "<arg name=\"text\" type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Status\"><arg name=\"code\" type=\"i\" direction=\"out\"/>"
        "<arg name=\"text\" type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Show\"/>"
        "<property name=\"State\" type=\"(bss)\" access=\"read\">"
        "<annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"true\"/></property>"
        "</interface>"
        "<interface name=\"org.freedesktop.DBus.Properties\">"
        "<method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"v\" direction=\"out\"/></method>"
        "<method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"out\"/></method>"
        "<signal name=\"PropertiesChanged\"><arg type=\"s\"/><arg type=\"a{sv}\"/><arg type=\"as\"/></signal>"
        "</interface>"
        "<interface name=\"org.freedesktop.DBus.Introspectable\">"
        "<method name=\"Introspect\"><arg type=\"s\" direction=\"out\"/></method></interface>");
}

}  // namespace tarvix::freedesktop
