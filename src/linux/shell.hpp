// The Qt shell of the program: real windows for the core's loaded windows,
// the events of those windows forwarded to the core, and one update of every
// widget after each event. The event loop is left when the core says the
// program has ended, whatever closed its last window.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"
#include "failure.hpp"
#include "form_widget.hpp"
#include "lost_windows.hpp"
#include "modal_host.hpp"
#include "window_clock.hpp"
#include "window_set.hpp"

namespace tarvix::qt {

class Shell : public QObject, public ModalHost, private WindowSet<FormWidget>::Toolkit {
    Q_OBJECT
public:
    explicit Shell(App& app);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Loads the splash window and puts it on screen.
    void start();
    // The splash's widgets and native window made ahead from its layout
    // table, for start() to show: built while the session bus is asked
    // whether the program runs already, and never shown if it does.
    void prepareStart();
    // The event loop; returns when the program has ended.
    int run();

    // One core event and the update of every window after it, at the
    // shell's boundary (atBoundary): an exception ends the program.
    template <class Event>
    void forward(Event&& event) noexcept {
        apply([&](App& app) {
            event(app);
            sync();
        });
    }
    // The same in two steps, for ticks due together: each event alone, then
    // every window brought in line once.
    template <class Event>
    void apply(Event&& event) noexcept {
        const auto run = [&] {
            const WindowClock::Event moment;
            event(app_);
        };
        atBoundary(failed_, run, [this](const std::exception_ptr&) noexcept { fail(); });
    }
    void settle() noexcept {
        atBoundary(
            failed_, [this] { sync(); }, [this](const std::exception_ptr&) noexcept { fail(); });
    }
    void sync();
    // Runs after every update of the windows, once the core's event is done.
    std::function<void()> onSynced;
    // The program cannot go on: its windows leave the screen, the user is
    // told in a box, and the event loop ends with kFailedExitCode. Once only;
    // no event reaches the core afterwards.
    void fail() noexcept;
    // Ctrl+C or a kill: the windows close as by the user; whatever takes no
    // close (the splash) ends with the event loop.
    void quitRequested();
    bool failed() const { return failed_; }

    // Before the platform waits: every window in line, real timers included,
    // which go on ticking. A box is modal to the whole program by itself, and
    // a bus call that waits takes no user input meanwhile, so nothing more is
    // held here.
    void modalBegins(std::optional<WindowId> owner) override;
    void modalEnds() override {}

    // A window's first frame is on screen. Once the splash has shown its
    // picture, the main window's widgets are built ahead from the layout
    // table alone, for the core to load its window into when the splash's
    // timer fires.
    void firstPainted(WindowId id);

    // The core, to read; events reach it only through forward().
    const App& app() const { return app_; }
    FormWidget* window(WindowId id) const { return windows_.window(id); }

private:
    // The main window's widgets made ahead, while the splash shows.
    void prepareMain();
    // WindowSet's toolkit: a window is made and shown, retired, then handed
    // to Qt for deletion, so that it is deleted from the event loop and never
    // under its own event handler.
    std::unique_ptr<FormWidget> make(WindowId id, const Form& form, unsigned generation) override;
    void retire(FormWidget& window) override;
    void dispose(std::unique_ptr<FormWidget> window) override;
    // A native window destroyed by someone else: closed, as by the user.
    bool windowLost(std::uint32_t nativeId);

    App& app_;
    WindowSet<FormWidget> windows_;
    std::vector<QPointer<FormWidget>> dying_;
    std::unique_ptr<FormWidget> preparedMain_;
    std::unique_ptr<FormWidget> preparedStart_;
    bool preparing_ = false;
    bool looping_ = false;
    bool quitting_ = false;
    bool failed_ = false;
    LostWindows lostWindows_;
};

}  // namespace tarvix::qt
