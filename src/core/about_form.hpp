// The About window: product and version, the maker's links with their hover
// underline, and the launcher of the system information tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "form.hpp"

namespace tarvix {

class AboutForm : public Form {
public:
    explicit AboutForm(App& app);

    void load() override;
    void surfaceMouseMove() override;

    // Finds the system information tool through the registry and starts it, or
    // tells the user that it is not available. Never throws.
    void StartSysInfo();
    // Reads one registry value as text. False, with KeyVal emptied, when the key
    // cannot be opened or the value not read; throws std::runtime_error for
    // zero-length data. The key is closed on every path.
    bool GetKeyValue(std::uint32_t KeyRoot,
                     const std::string& KeyName,
                     const std::string& SubKeyRef,
                     std::string& KeyVal);

    Control &cmdOK = control("cmdOK"), &picIcon = control("picIcon"), &cmdSysInfo = control("cmdSysInfo"),
            &lblVersion = control("lblVersion"), &Label1 = control("Label1"), &Label2 = control("Label2"),
            &Frame1 = control("Frame1"), &Label4 = control("Label4", 3), &Label5 = control("Label5", 0),
            &lblEMail = control("lblEMail"), &lblWebSite = control("lblWebSite"), &Line1 = control("Line1", 1);

private:
    void open(const std::string& document);
    // The tool's command line from the registry; nullopt when it leads nowhere.
    // Lets GetKeyValue's error pass.
    std::optional<std::string> sysInfoCommandLine();
};

}  // namespace tarvix
