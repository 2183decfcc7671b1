// The core's platform on a Linux desktop, answered in the desktop's own terms:
// power actions through systemd-logind, logging out through the desktop's
// session manager, staying awake through logind and the desktop's power
// manager (never waiting for them), links through the desktop's URL handler,
// programs started directly (no shell), the system information tool found on
// PATH behind a small read-only registry view, and the locale's date and time
// texts. Needs a QApplication; every D-Bus wait keeps it painting.
#pragma once

#include <QLocale>

#include <string>

#include "inhibitors.hpp"
#include "logind.hpp"
#include "platform.hpp"
#include "registry_view.hpp"

namespace tarvix::linux {

// Shows the program's message boxes; the shell brings every window in line
// first, since the core sits inside a handler while the box is open.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Modal, one OK button; returns when the user has closed it.
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
};

class LinuxPlatform : public Platform {
public:
    // How long a D-Bus call waits for its reply; polkit may be asking meanwhile.
    static constexpr int kDefaultReplyTimeoutMs = 5 * 60 * 1000;

    LinuxPlatform() = default;
    ~LinuxPlatform() override;
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // Without a host, a plain modal QMessageBox shows the message.
    void setDialogHost(DialogHost* host) { dialogHost_ = host; }
    void setReplyTimeout(int ms) {
        replyTimeoutMs_ = ms;
        inhibitors_.setTimeout(ms);
    }
    // logind's idle inhibitor is held.
    bool keepingAwake() const { return inhibitors_.idleHeld(); }
    const Inhibitors& inhibitors() const { return inhibitors_; }

    LocalDateTime localNow() override;
    std::int64_t monotonicMs() override;
    std::string shortDate(const LocalDateTime& t) override;
    std::string longTime(const LocalDateTime& t) override;

    // Only the power command lines of the core's table; any other starts nothing.
    bool startSystemTool(const std::string& commandLine, WindowState state) override;
    // The line split into words (quotes honoured, nothing else interpreted) and
    // started detached; the window state has no meaning here.
    bool startProcess(const std::string& commandLine, WindowState state) override;
    // Suspend for hibernate 0, else hibernate; nonzero when logind accepted.
    std::int32_t setSuspendState(std::int32_t hibernate, std::int32_t force, std::int32_t disableWakeEvent) override;
    // Asks and returns at once; the inhibitors are taken as their answers come.
    void keepAwake(bool on) override;

    std::int32_t regOpenKeyEx(std::uint32_t root,
                              const std::string& subKey,
                              std::uint32_t options,
                              std::uint32_t access,
                              RegKey& key) override;
    std::int32_t regQueryValueEx(RegKey key,
                                 const std::string& valueName,
                                 std::uint32_t& type,
                                 std::uint8_t* data,
                                 std::uint32_t& dataLength) override;
    void regCloseKey(RegKey key) override;

    // A regular file that is not hidden (its name does not start with a dot).
    bool fileExists(const std::string& path) override;
    void shellExecute(WindowId owner,
                      const std::string& operation,
                      const std::string& document,
                      const char* parameters,
                      const std::string& directory,
                      int showCommand) override;
    void messageBox(const std::string& caption, const std::string& text) override;

    // The texts for a given locale; the platform uses the system's.
    static std::string shortDate(const QLocale& locale, const LocalDateTime& t);
    // The locale's long time form without its time zone, which a wall-clock
    // time of the program does not carry.
    static std::string longTime(const QLocale& locale, const LocalDateTime& t);

private:
    // logind on the system bus, waiting as long as the platform waits.
    Logind logind() const;
    DialogHost* dialogHost_ = nullptr;
    int replyTimeoutMs_ = kDefaultReplyTimeoutMs;
    RegistryView registry_;
    Inhibitors inhibitors_{kDefaultReplyTimeoutMs};
};

}  // namespace tarvix::linux
