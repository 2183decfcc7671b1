// The Win32 shell of the program: real windows for the core's loaded windows,
// the events of those windows forwarded to the core, and one update of every
// widget after each event. The message loop ends by WM_QUIT, posted once the
// core has ended, whichever message ended it.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "app.hpp"
#include "form_window.hpp"
#include "windows_platform.hpp"

namespace tarvix::win {

class Shell : public WindowDirectory {
public:
    Shell(HINSTANCE instance, App& app, WindowsPlatform& platform);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Loads the splash window and puts it on screen.
    void start();
    // The message loop; returns when the program has ended.
    int run();
    // Hands one message to the dialog manager of our windows or dispatches it.
    void dispatch(MSG& msg);

    // Runs one core event, then brings every window in line with the core.
    template <class Event>
    void forward(Event&& event) {
        event(app_);
        sync();
    }
    void sync();

    // The core, to read; events reach it only through forward().
    const App& app() const { return app_; }
    HINSTANCE instance() const { return instance_; }
    HWND windowOf(WindowId id) const override;
    void bringInLine() override { sync(); }
    void modalBegins(HWND owner) override;
    void modalEnds() override;
    FormWindow* window(WindowId id) const { return windows_[indexOf(id)].get(); }

private:
    void syncOnce();
    void retire(WindowId id);
    void collectRetired();

    HINSTANCE instance_;
    App& app_;
    WindowsPlatform& platform_;
    std::array<std::unique_ptr<FormWindow>, kWindowCount> windows_;
    std::array<unsigned, kWindowCount> frontSeen_{};
    // Windows whose core window is gone. Hidden while a handler still runs (it
    // may sit in a message box owned by them), destroyed after; the objects are
    // freed only from the message loop, never under their own window procedure.
    std::vector<std::unique_ptr<FormWindow>> retired_;
    bool syncing_ = false;
    bool again_ = false;
    bool quitPosted_ = false;
    // For each open box, the windows it disabled.
    std::vector<std::vector<HWND>> held_;
};

}  // namespace tarvix::win
