// The Qt shell of the program: real windows for the core's loaded windows,
// the events of those windows forwarded to the core, and one update of every
// widget after each event. The event loop is left when the core says the
// program has ended, whatever closed its last window.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"
#include "form_widget.hpp"
#include "linux_platform.hpp"

namespace tarvix::qt {

class Shell : public QObject, public linux::DialogHost {
    Q_OBJECT
public:
    explicit Shell(App& app);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Loads the splash window and puts it on screen.
    void start();
    // The event loop; returns when the program has ended.
    int run();

    // Runs one core event, then brings every window in line with the core.
    template <class Event>
    void forward(Event&& event) {
        event(app_);
        sync();
    }
    void sync();

    // The message box of the program: every window is brought in line first,
    // real timers included, which go on ticking while the box is open; the
    // box is modal to the whole program. Returns when the user has closed it.
    void showMessage(const std::string& caption, const std::string& text) override;

    // The core, to read; events reach it only through forward().
    const App& app() const { return app_; }
    FormWidget* window(WindowId id) const { return windows_[indexOf(id)].get(); }

private:
    void syncOnce();
    void retire(WindowId id);

    App& app_;
    std::array<std::unique_ptr<FormWidget>, kWindowCount> windows_;
    std::array<unsigned, kWindowCount> frontSeen_{};
    // Windows whose core window is gone. Hidden at once; handed to Qt for
    // deletion only once no handler runs (it may sit in a message box), and
    // deleted from the event loop, never under their own event handler.
    std::vector<std::unique_ptr<FormWidget>> retired_;
    std::vector<QPointer<FormWidget>> dying_;
    bool syncing_ = false;
    bool again_ = false;
    bool looping_ = false;
};

}  // namespace tarvix::qt
