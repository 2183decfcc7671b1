// How a platform holds the program's windows while it waits inside a handler,
// for a message box or for the system's answer to a request. Ticks go on
// behind the wait, so before it every window is brought in line with the
// core, its real timers included; while it lasts, no window of the program
// but the box's owner takes input. Each shell is the host of its platform.
#pragma once

#include <optional>

#include "window_id.hpp"

namespace tarvix {

class ModalHost {
public:
    // owner: the window a box belongs to, which the box holds itself. Calls nest.
    virtual void modalBegins(std::optional<WindowId> owner) = 0;
    virtual void modalEnds() = 0;

protected:
    ~ModalHost() = default;
};

// The windows held for as long as this lives, however the wait ends; no host,
// nothing held.
class ModalWait {
public:
    explicit ModalWait(ModalHost* host, std::optional<WindowId> owner = std::nullopt) : host_(host) {
        if (host_) host_->modalBegins(owner);
    }
    ~ModalWait() {
        if (host_) host_->modalEnds();
    }
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

private:
    ModalHost* host_;
};

}  // namespace tarvix
