#include "sleep_watch.hpp"

#include <QDBusError>

#include "bus_locator.hpp"
#include "log_categories.hpp"

namespace tarvix::freedesktop {
namespace {

const QString kSignal = QStringLiteral("PrepareForSleep");

}  // namespace

SleepWatch::SleepWatch(QDBusConnection bus, std::function<void()> woke) : bus_(std::move(bus)), woke_(std::move(woke)) {
    // By logind's name: the bus lets through only what its owner sends, so
    // no other peer can make the program believe in a wake.
    const BusLocator& logind = bus::login1Manager();
    listening_ =
        bus_.connect(logind.service, logind.path, logind.interface, kSignal, this, SLOT(prepareForSleep(bool)));
    if (!listening_) qCInfo(lcPower) << "no word of sleep from logind:" << bus_.lastError().message();
}

SleepWatch::~SleepWatch() {
    const BusLocator& logind = bus::login1Manager();
    if (listening_)
        bus_.disconnect(logind.service, logind.path, logind.interface, kSignal, this, SLOT(prepareForSleep(bool)));
}

void SleepWatch::prepareForSleep(bool start) {
    if (!start && woke_) woke_();
}

}  // namespace tarvix::freedesktop
