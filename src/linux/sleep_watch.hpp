// Hears logind say that the computer has woken: PrepareForSleep(false) on
// the system bus, from logind's own name alone. Nothing is asked or waited
// for; without logind nothing is ever heard.
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace tarvix::freedesktop {

class SleepWatch : public QObject {
    Q_OBJECT
public:
    SleepWatch(QDBusConnection bus, std::function<void()> woke);
    ~SleepWatch() override;
    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;

    // The signal is subscribed to.
    bool listening() const { return listening_; }

private slots:
    void prepareForSleep(bool start);

private:
    QDBusConnection bus_;
    std::function<void()> woke_;
    bool listening_ = false;
};

}  // namespace tarvix::freedesktop
