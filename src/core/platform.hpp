// Everything the program needs from an operating system and its desktop, in
// the program's own words. Each shell supplies the real operations; tests
// supply fakes. How a platform carries out a request (a command line, a
// D-Bus call, a registry lookup) is its own business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "datetime.hpp"
#include "window_id.hpp"

namespace tarvix {

// The power actions the program offers.
enum class PowerKind { PowerOff, Restart, LogOff, Standby, Hibernate, Lock };

// What became of a request: the system took it, refused it (or it could not be
// made at all), or gave no answer in time, so it may still happen.
enum class Performed { Accepted, Refused, NoAnswer };

// Whether an action can succeed here; Unknown when the system does not say.
enum class Possible { Yes, No, Unknown };

class Platform {
public:
    virtual ~Platform() = default;

    // --- clocks and locale ---
    virtual LocalDateTime localNow() = 0;
    // Milliseconds on a clock that never goes back and stands still while the
    // computer sleeps.
    virtual std::int64_t monotonicMs() = 0;
    // The locale's short date and long time, UTF-8.
    virtual std::string shortDate(const LocalDateTime& t) = 0;
    virtual std::string longTime(const LocalDateTime& t) = 0;

    // --- power ---
    // Asked when a run starts; answers within about half a second.
    virtual Possible canPerform(PowerKind kind) = 0;
    // Hands the action to the system. Returns once the system has answered, or
    // has not answered in time; the program's windows keep painting meanwhile.
    virtual Performed perform(PowerKind kind) = 0;
    // While a run waits the computer must not fall into idle sleep; the display
    // may still turn off. Called only when the wish changes.
    virtual void keepAwake(bool on) = 0;

    // --- programs and links ---
    // The command line of the system information tool; nullopt when there is none.
    virtual std::optional<std::string> systemInfoTool() = 0;
    // Starts a command line in a normal window with the focus, without waiting.
    // False when nothing was started.
    virtual bool startProgram(const std::string& commandLine) = 0;
    // Opens a web or mailto: link for the user, on behalf of a window.
    virtual void openLink(WindowId owner, const std::string& url) = 0;

    // --- dialogs ---
    // Modal box with one OK button, owned by the window it came from, where the
    // focus returns once the user has closed it. Timers keep ticking
    // meanwhile, so the core may be re-entered from inside.
    virtual void messageBox(WindowId owner, const std::string& caption, const std::string& text) = 0;

    // --- the warning before the action ---
    // A desktop notification with the program's icon, offering "Abbrechen"
    // where the desktop can; it replaces one still shown. Never waits and never
    // fails aloud: without a desktop to show it, nothing shows. The platform
    // hands the user's answer back through its shell (App::warningCancelled,
    // App::warningChosen).
    virtual void showWarning(const std::string& title, const std::string& text) = 0;
    // Gone from the desktop; nothing when none is shown.
    virtual void withdrawWarning() = 0;
};

}  // namespace tarvix
