// Ctrl+C in the terminal that started the program (SIGINT), or a polite kill
// (SIGTERM, SIGHUP): the handler only writes a byte to a pipe, and the event
// loop reads it and calls back, where anything may be done.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace tarvix::qt {

class QuitSignals : public QObject {
public:
    // Once the object is made, those signals call `quit` from the event loop
    // instead of ending the process; the old dispositions return with it.
    explicit QuitSignals(std::function<void()> quit);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void readPipe();

    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tarvix::qt
