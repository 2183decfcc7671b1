// The core's platform on a Linux desktop, answered in the desktop's own terms:
// power actions through systemd-logind, logging out, powering off and
// restarting through the desktop's session manager where one runs, staying awake through logind and the desktop's power
// manager (never waiting for them), links through the desktop's URL handler,
// programs started directly (no shell), the system information tool found on
// PATH, the locale's date and time texts, and the warning before the action
// as a desktop notification. Needs a QApplication; every D-Bus wait keeps it
// painting.
#pragma once

#include <QLocale>

#include <functional>
#include <memory>
#include <string>

#include "inhibitors.hpp"
#include "logind.hpp"
#include "modal_host.hpp"
#include "notifications.hpp"
#include "platform.hpp"
#include "sleep_watch.hpp"

namespace tarvix::freedesktop {

class LinuxPlatform : public Platform {
public:
    // How long a D-Bus call waits for its reply; polkit may be asking meanwhile.
    static constexpr int kDefaultReplyTimeoutMs = 5 * 60 * 1000;
    // How long the question whether an action is possible may hold up a start.
    static constexpr int kCapabilityTimeoutMs = 500;

    LinuxPlatform() = default;
    ~LinuxPlatform() override;
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // The shell, which holds its windows while the platform waits for a box
    // or for logind; without one nothing is held.
    void setModalHost(ModalHost* host) { modalHost_ = host; }
    void setReplyTimeout(int ms) {
        replyTimeoutMs_ = ms;
        inhibitors_.setTimeout(ms);
    }
    void setCapabilityTimeout(int ms) { capabilityTimeoutMs_ = ms; }
    // logind's idle inhibitor is held.
    bool keepingAwake() const { return inhibitors_.idleHeld(); }
    const Inhibitors& inhibitors() const { return inhibitors_; }

    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;

    // logind's Can* answer for the actions it performs; logging out and
    // locking are not asked about (Unknown).
    Possible canPerform(PowerKind kind) override;
    // logind's manager or session method; logging out, powering off and
    // restarting ask the desktop's session manager first and fall back to
    // logind only when none runs.
    Performed perform(PowerKind kind) override;
    // Asks and returns at once; the inhibitors are taken as their answers come.
    // From the first run on, logind's word that the computer woke is heard.
    void keepAwake(bool on) override;
    // The first of the known tools on PATH.
    std::optional<std::string> systemInfoTool() override;
    // The line split into words (quotes honoured, nothing else interpreted) and
    // started detached; a bare program name is looked up on PATH.
    bool startProgram(const std::string& commandLine) override;
    // Through the desktop's URL handler; the owner has no meaning here.
    void openLink(WindowId owner, const std::string& url) override;
    void messageBox(WindowId owner, const std::string& caption, const std::string& text) override;
    // A notification on the session bus; see notifications.hpp.
    void showWarning(const std::string& title, const std::string& text) override;
    void withdrawWarning() override;
    // Where "Abbrechen" on the warning goes: the shell hands it to the core.
    void onWarningCancelled(std::function<void()> cancelled) { warningCancelled_ = std::move(cancelled); }
    // Where logind's word that the computer woke goes: the shell hands it to the core.
    void onResumed(std::function<void()> resumed) { resumed_ = std::move(resumed); }
    // logind's PrepareForSleep is subscribed to.
    bool listeningForWake() const { return sleepWatch_ && sleepWatch_->listening(); }
    // Where a click on the warning itself goes: the shell hands it to the
    // core, which brings the main window to the front.
    void onWarningChosen(std::function<void()> chosen) { warningChosen_ = std::move(chosen); }

    // The texts for a given locale; the platform uses the system's.
    static std::string shortDate(const QLocale& locale, const LocalDateTime& t);
    // The locale's long time form without its time zone, which a wall-clock
    // time of the program does not carry.
    static std::string longTime(const QLocale& locale, const LocalDateTime& t);

protected:
    // Subscribes to logind's PrepareForSleep on the system bus, once.
    void listenForWake();

private:
    // logind on the system bus, waiting as long as the platform waits.
    Logind logind() const;
    DBusCaller sessionBus() const;
    void warningChosen(const QString& activationToken);
    ModalHost* modalHost_ = nullptr;
    int replyTimeoutMs_ = kDefaultReplyTimeoutMs;
    int capabilityTimeoutMs_ = kCapabilityTimeoutMs;
    Inhibitors inhibitors_{kDefaultReplyTimeoutMs};
    // Made with the first warning; no bus is asked before.
    std::unique_ptr<Notifications> notifications_;
    std::function<void()> warningCancelled_;
    std::unique_ptr<SleepWatch> sleepWatch_;
    std::function<void()> resumed_;
    std::function<void()> warningChosen_;
};

}  // namespace tarvix::freedesktop
