// The program's QApplication: an exception that leaves any event handler or
// slot (Qt does not let one pass through its event loop) is caught here and
// handed to the failure handler instead.
#pragma once

#include <QApplication>

#include <functional>

namespace tarvix::qt {

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    // Runs when an event's handling threw; the event counts as not handled.
    std::function<void()> onFailure;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tarvix::qt
