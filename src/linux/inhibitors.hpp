// What keeps the computer awake while a run waits: logind's "idle" inhibitor
// on the system bus, and the desktop's own power manager on the session bus
// (the XDG portal's Inhibit with the suspend flag, else
// org.freedesktop.PowerManagement). Every request is asynchronous: the window
// never waits for an answer. An inhibitor is taken when its answer comes; one
// that comes after the wish has ended is given back at once. A service that is
// missing, refuses or never answers leaves the others as they are.
#pragma once

#include <memory>

namespace tarvix::freedesktop {

class Inhibitors {
public:
    // On the process's system and session bus, each reached when first asked.
    explicit Inhibitors(int timeoutMs);
    // Gives back what is held; an answer still on its way is given back when it comes.
    ~Inhibitors();
    Inhibitors(const Inhibitors&) = delete;
    Inhibitors& operator=(const Inhibitors&) = delete;

    // How long a request waits for its answer; the desktop's services wait at
    // most 25 s, since none of them asks polkit.
    void setTimeout(int ms);
    // Asks for whatever is neither held nor on its way, or gives everything back.
    void want(bool on);

    // logind's inhibitor is held.
    bool idleHeld() const;
    // The portal's or the power manager's inhibitor is held.
    bool desktopHeld() const;
    // No request is waiting for its answer.
    bool settled() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace tarvix::freedesktop
