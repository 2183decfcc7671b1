/*
 * Forwards each event to Qt and turns an escaping exception into a callback.
 */
#include "application.hpp"

namespace tarvix::qt {

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (onFailure) onFailure();
        return false;
    }
}

}  // namespace tarvix::qt
