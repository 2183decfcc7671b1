// The running instance on the session bus: it owns the program's name there,
// taken at once or not at all, so that a second start finds it; and it
// answers the requests of the command line (and of any gdbus or busctl script
// of the same user) on one object. What a request may do is the core's
// (RemoteRequests); here only the bytes are carried, and callers of another
// user are refused.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <future>

#include "bus_locator.hpp"
#include "remote_requests.hpp"

namespace tarvix::qt {
class Shell;
}

namespace tarvix::freedesktop {

inline constexpr const char* kChannelName = TARVIX_APP_ID;
inline constexpr const char* kChannelInterface = TARVIX_APP_ID;
// The object path of the name: "/org/example/Tarvix" for "org.example.Tarvix".
QString channelPath();
// The channel as its callers reach it.
BusLocator channel();

class ControlChannel : public QDBusVirtualObject {
    Q_OBJECT
public:
    enum class Claim { Owner, Taken, NoBus };

    ControlChannel(qt::Shell& shell, App& app);
    ~ControlChannel() override;

    // Puts the object on the session bus and asks for the name, without
    // queueing, on another thread: the bus's answers come while the first
    // window is being built.
    void beginClaim();
    // Waits for the claim begun: Taken when another instance holds the name
    // (the object is gone again then), NoBus when there is no session bus.
    Claim claimed();
    // The request of this process's own command line, in this instance.
    Reply handleHere(const Request& r);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    // After every event: the State property's news, if any.
    void publish();
    QDBusMessage answer(const QDBusMessage& m);
    // The claim itself; only the thread of beginClaim touches the bus and
    // registered_ until claimed() has its answer.
    Claim claim();

    qt::Shell& shell_;
    RemoteRequests remote_;
    RemoteRequests::State published_;
    QDBusConnection bus_;
    bool registered_ = false;
    std::future<Claim> claiming_;
};

}  // namespace tarvix::freedesktop
