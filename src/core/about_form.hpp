// The About window: product and version, the maker's links with their hover
// underline, and the launcher of the system information tool.
#pragma once

#include <string>

#include "form.hpp"

namespace tarvix {

class AboutForm : public Form {
public:
    explicit AboutForm(App& app);

    void surfaceMouseMove() override;

    // Starts the system information tool the platform finds, or tells the
    // user that it is not available. Never throws.
    void StartSysInfo();

    Control &cmdOK = control("cmdOK"), &picIcon = control("picIcon"), &cmdSysInfo = control("cmdSysInfo"),
            &lblVersion = control("lblVersion"), &Label1 = control("Label1"), &Label2 = control("Label2"),
            &Frame1 = control("Frame1"), &Label4 = control("Label4", 3), &Label5 = control("Label5", 0),
            &lblEMail = control("lblEMail"), &lblWebSite = control("lblWebSite"), &Line1 = control("Line1", 1);

private:
    void open(const std::string& document);
};

}  // namespace tarvix
