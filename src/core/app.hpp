// The life of the program: which windows are loaded, the events the shells
// forward, and the end rule. After every event handler has returned, windows
// unloaded meanwhile are destroyed, and when no window is loaded the program
// ends. A shell reads the windows only through the const accessors, creates
// and destroys its real windows to match and leaves its event loop when
// ended() says so.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "about_form.hpp"
#include "datetime.hpp"
#include "form.hpp"
#include "main_form.hpp"
#include "platform.hpp"

namespace tarvix {

class App {
public:
    explicit App(Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Platform& platform() { return platform_; }

    // Loads the splash window; its timer starts with it.
    void startUp();

    // The loaded window, or nullptr.
    const Form* form(WindowId id) const { return forms_[indexOf(id)].get(); }
    const StartForm* start() const;
    const MainForm* main() const;
    const AboutForm* about() const;
    // The same for the windows' own code and for tests, which write by code.
    Form* form(WindowId id) { return forms_[indexOf(id)].get(); }
    StartForm* start();
    MainForm* main();
    AboutForm* about();
    bool loaded(WindowId id) const { return forms_[indexOf(id)] != nullptr; }
    // Moves on each time the window is loaded afresh.
    unsigned generation(WindowId id) const { return generation_[indexOf(id)]; }
    // Moves on each time a loaded window is asked to come to the front.
    unsigned frontRequests(WindowId id) const { return front_[indexOf(id)]; }
    // A handler is running (a message box may be open inside it).
    bool busy() const { return depth_ > 0; }
    bool ended() const { return ended_; }

    // --- events from the shells; a row is the control's row in its layout table ---
    void timer(WindowId id, std::size_t row);
    void click(WindowId id, std::size_t row);  // also selects an option button
    // Enter and Escape: a click of the window's default or cancel button, so
    // that keys and clicks take one path.
    void defaultKey(WindowId id);
    void cancelKey(WindowId id);
    // Enter with the focus on a control: a focused push button is the one
    // Enter presses, as in a dialog; elsewhere the window's default button.
    void defaultKey(WindowId id, std::optional<std::size_t> focusedRow);
    void edited(WindowId id, std::size_t row, std::string text);
    // The keyboard focus is now on a control of the window, or (nullopt) on
    // none of them: on the window itself, or in another window or program.
    void focusChanged(WindowId id, std::optional<std::size_t> row);
    // Returns the character code to use, 0 to discard the character.
    std::int16_t keyPress(WindowId id, std::size_t row, std::int16_t code);
    // An arrow of a spinner, or its thumb let go at thumbPosition (0..thumbRange()).
    void spin(WindowId id, std::size_t row, SpinAction action, int thumbPosition = 0);
    void listSelected(WindowId id, std::size_t row, int index);
    // The pointer moved over a control, or (nullopt) over the window's own surface.
    void mouseMove(WindowId id, std::optional<std::size_t> row);
    // The user closes the window; nothing intercepts it.
    void closeRequested(WindowId id);
    // From the warning before the action: "Abbrechen" stops the run as
    // "Stoppen" does; a click on the warning itself brings the main window to
    // the front. Either is dropped once the warning has been withdrawn.
    void warningCancelled();
    void warningChosen();
    // The computer woke from sleep or hibernation: a run that is due or close
    // to its moment is warned of again before it acts.
    void resumed();

    // --- used by the windows' handlers ---
    void showMain();
    void showAbout();
    void unload(WindowId id);
    // Hands the mode to the platform, tells the user when the system refused
    // or did not answer, then unloads the main and About windows.
    void powerAction(const std::string& mode);
    // False, after a box that says so, when the platform knows the mode
    // cannot be performed here; true when it can or does not know.
    bool possibleHere(const std::string& mode);
    // A box of the window `owner`.
    void messageBox(WindowId owner, const std::string& text);
    // Asks the platform to keep the computer awake, or lets it sleep again;
    // passes on changes only.
    void keepAwake(bool on);
    // Warns on the desktop that the mode's action comes in secondsLeft (a
    // minute or less); the warning stands until withdrawn, by the run's end or
    // the main window's.
    void warn(const std::string& mode, std::int64_t secondsLeft);
    void withdrawWarning();
    // The locale's general date-time form: short date, a blank, long time; the
    // date alone at midnight.
    std::string generalDate(const LocalDateTime& t);

private:
    template <class Handler>
    void dispatch(WindowId id, Handler&& handler);
    void load(WindowId id, std::unique_ptr<Form> form);

    Platform& platform_;
    std::array<std::unique_ptr<Form>, kWindowCount> forms_;
    std::array<unsigned, kWindowCount> generation_{};
    std::array<unsigned, kWindowCount> front_{};
    // Unloaded while a handler still ran; destroyed once it has returned.
    std::vector<std::unique_ptr<Form>> unloaded_;
    int depth_ = 0;
    bool awake_ = false;
    bool warning_ = false;
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace tarvix
