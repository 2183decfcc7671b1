#include "lost_windows.hpp"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <utility>

namespace tarvix::qt {

LostWindows::LostWindows(std::function<bool(std::uint32_t)> lost) : lost_(std::move(lost)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

LostWindows::~LostWindows() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool LostWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & 0x7f;
    if (type == 0) {
        // Qt unmapping and destroying a window that is no longer there.
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        return error->error_code == XCB_WINDOW && gone_.count(error->resource_id) > 0;
    }
    if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Told once for the window itself and maybe once more as a child of its parent.
        if (destroyed->event == destroyed->window && lost_(destroyed->window)) gone_.insert(destroyed->window);
    }
    return false;
}

}  // namespace tarvix::qt
