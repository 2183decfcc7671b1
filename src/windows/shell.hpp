// The Win32 shell of the program: real windows for the core's loaded windows,
// the events of those windows forwarded to the core, and one update of every
// widget after each event. The message loop ends by WM_QUIT, posted once the
// core has ended, whichever message ended it, or once the program has failed.
#pragma once

#include <windows.h>

#include <array>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app.hpp"
#include "failure.hpp"
#include "form_window.hpp"
#include "window_set.hpp"
#include "windows_platform.hpp"

namespace tarvix::win {

// A window of the program could not be made; the program cannot go on.
class WindowNotCreated : public std::runtime_error {
public:
    explicit WindowNotCreated(WindowId id) : std::runtime_error("window not created"), id_(id) {}
    WindowId id() const { return id_; }

private:
    WindowId id_;
};

// Which of the program's failures this is.
Failure failureOf(const std::exception_ptr& why) noexcept;
// A box with the failure's text, captioned with the program's name.
void tellUser(Failure failure) noexcept;

class Shell : public WindowDirectory, private WindowSet<FormWindow>::Toolkit {
public:
    Shell(HINSTANCE instance, App& app);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Loads the splash window and puts it on screen. Throws WindowNotCreated
    // when the splash cannot be made.
    void start();
    // The message loop; returns when the program has ended, with
    // kFailedExitCode when it failed.
    int run();
    // Hands one message to the dialog manager of our windows or dispatches it.
    void dispatch(MSG& msg);

    // Runs one core event, then brings every window in line with the core. No
    // exception gets past: one that reaches here ends the program (fail).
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
        atBoundary(
            failed_,
            [&] {
                const WindowClock::Event moment;
                event(app_);
            },
            [this](const std::exception_ptr& why) noexcept { fail(why); });
    }
    void settle() noexcept {
        atBoundary(
            failed_, [this] { sync(); }, [this](const std::exception_ptr& why) noexcept { fail(why); });
    }
    // Throws WindowNotCreated when a window the core has loaded cannot be made.
    void sync();
    // The program cannot go on: its windows leave the screen, nothing more
    // reaches the core, the user is told why, and the loop ends.
    void fail(const std::exception_ptr& why) noexcept;
    bool failed() const { return failed_; }

    // The core, to read; events reach it only through forward().
    const App& app() const { return app_; }
    HINSTANCE instance() const { return instance_; }
    HWND windowOf(WindowId id) const override;
    // Every window in line first, its real timers included; then all of them
    // but the box's owner (which the box disables itself) take no input.
    void modalBegins(std::optional<WindowId> owner) override;
    void modalEnds() override;
    // A window's first frame is on screen: the rest of the start-up, what the
    // next windows need, is made now and not while the splash waits for it.
    // That is the main window too, hidden, from the layout table alone: the
    // core loads its window into it when the splash's timer fires.
    void firstFrameShown();
    FormWindow* window(WindowId id) const { return windows_.window(id); }

private:
    std::unique_ptr<FormWindow> make(WindowId id, const Form& form, unsigned generation) override;
    void retire(FormWindow& window) override;
    // Destroyed at once; the object is freed only from the message loop,
    // never under its own window procedure.
    void dispose(std::unique_ptr<FormWindow> window) override;
    void collectRetired();
    void prepareMain();

    HINSTANCE instance_;
    App& app_;
    WindowSet<FormWindow> windows_;
    std::vector<std::unique_ptr<FormWindow>> destroyed_;
    // The main window made ahead, until the core loads its window.
    std::unique_ptr<FormWindow> preparedMain_;
    bool quitPosted_ = false;
    bool failed_ = false;
    bool startedUp_ = false;
    // For each open box, the windows it disabled.
    std::vector<std::vector<HWND>> held_;
};

}  // namespace tarvix::win
