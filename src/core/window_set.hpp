// A shell's toolkit windows, kept in step with the windows the core has
// loaded: one is made when the core loads a window, retired when the core
// unloads it or loads it afresh, and brought to the front when the core asks.
// A retired window leaves the screen at once but is disposed of only once no
// handler runs, since a handler may sit in a message box over it. Every shell
// follows this one rule; it supplies what making, retiring and disposing of a
// window mean in its toolkit.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app.hpp"
#include "window_id.hpp"

namespace tarvix {

// Window: unsigned generation() const; void sync(const Form&); void bringToFront().
template <class Window>
class WindowSet {
public:
    class Toolkit {
    public:
        // A window for the form, in line with it and on screen; null when it
        // cannot be made.
        virtual std::unique_ptr<Window> make(WindowId id, const Form& form, unsigned generation) = 0;
        // Off the screen at once; the window still exists.
        virtual void retire(Window& window) = 0;
        // A retired window, once no handler runs any more.
        virtual void dispose(std::unique_ptr<Window> window) = 0;

    protected:
        ~Toolkit() = default;
    };

    Window* window(WindowId id) const { return windows_[indexOf(id)].get(); }

    // Each window, the retired ones included.
    template <class F>
    void forEach(F&& f) const {
        for (const auto& w : windows_)
            if (w) f(*w);
        for (const auto& w : retired_) f(*w);
    }

    // Brings the windows in line with the core until nothing more changes. A
    // toolkit update that comes back here (a widget's own notification) asks
    // for one more round instead of a nested one. Returns the window the core
    // has loaded that could not be made, if any.
    std::optional<WindowId> bringInLine(const App& app, Toolkit& toolkit) {
        if (updating_) {
            again_ = true;
            return std::nullopt;
        }
        updating_ = true;
        const struct Done {
            bool& updating;
            ~Done() { updating = false; }
        } done{updating_};
        do {
            again_ = false;
            if (const auto missing = update(app, toolkit)) return missing;
        } while (again_);
        return std::nullopt;
    }

    // One round of bringing the windows in line with the core. Returns the
    // window the core has loaded that could not be made, if any.
    std::optional<WindowId> update(const App& app, Toolkit& toolkit) {
        for (WindowId id : kWindowIds) {
            auto& w = windows_[indexOf(id)];
            if (w && (!app.loaded(id) || app.generation(id) != w->generation())) {
                toolkit.retire(*w);
                retired_.push_back(std::move(w));
            }
        }
        // Gone before anything new shows: the splash and the main window are
        // never on screen together.
        disposeRetired(app, toolkit);

        for (WindowId id : kWindowIds) {
            const Form* form = app.form(id);
            if (!form) continue;
            auto& w = windows_[indexOf(id)];
            unsigned& seen = frontSeen_[indexOf(id)];
            if (!w) {
                w = toolkit.make(id, *form, app.generation(id));
                if (!w) return id;
                seen = app.frontRequests(id);
                continue;
            }
            w->sync(*form);
            if (seen != app.frontRequests(id)) {
                seen = app.frontRequests(id);
                w->bringToFront();
            }
        }
        return std::nullopt;
    }

    // Hands the retired windows to the toolkit, unless a handler still runs.
    void disposeRetired(const App& app, Toolkit& toolkit) {
        if (app.busy()) return;
        for (auto& w : std::exchange(retired_, {})) toolkit.dispose(std::move(w));
    }

    // Everything, now: the program is over.
    void disposeAll(Toolkit& toolkit) {
        for (auto& w : windows_)
            if (w) retired_.push_back(std::move(w));
        for (auto& w : std::exchange(retired_, {})) toolkit.dispose(std::move(w));
    }

private:
    std::array<std::unique_ptr<Window>, kWindowCount> windows_;
    std::array<unsigned, kWindowCount> frontSeen_{};
    std::vector<std::unique_ptr<Window>> retired_;
    bool updating_ = false;
    bool again_ = false;
};

// A window made ahead, as the layout table has it at design time: the main
// window while the splash shows, the splash while the session is asked
// whether the program runs already. The core's state, its Load handler's
// presets included, comes when the core loads it. Nothing once it is made or
// loaded, or once the program ends.
template <class Window, class Build>
void prepareAhead(App& app, WindowId id, std::unique_ptr<Window>& prepared, Build&& build) {
    if (prepared || app.loaded(id) || app.ended()) return;
    const Form design(app, windowSpec(id));
    prepared = build(design);
}

}  // namespace tarvix
