#include "sleep_watch.hpp"

#include <QDBusError>
#include <QLoggingCategory>

namespace tarvix::linux {
namespace {

Q_LOGGING_CATEGORY(lcSleep, "tarvix.power")

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

}  // namespace

SleepWatch::SleepWatch(QDBusConnection bus, std::function<void()> woke) : bus_(std::move(bus)), woke_(std::move(woke)) {
    // By logind's name: the bus lets through only what its owner sends, so
    // no other peer can make the program believe in a wake.
    listening_ = bus_.connect(kLogind, kLogindPath, kManager, kSignal, this, SLOT(prepareForSleep(bool)));
    if (!listening_) qCInfo(lcSleep) << "no word of sleep from logind:" << bus_.lastError().message();
}

SleepWatch::~SleepWatch() {
    if (listening_) bus_.disconnect(kLogind, kLogindPath, kManager, kSignal, this, SLOT(prepareForSleep(bool)));
}

void SleepWatch::prepareForSleep(bool start) {
    if (!start && woke_) woke_();
}

}  // namespace tarvix::linux
