/*
 * Connects the About window's controls to their actions: closing, starting the system information
 * tool, and opening the web and mail links through the platform. Moving the mouse over a link
 * underlines it, and a move reported for the window's surface clears both links again.
 */
#include "about_form.hpp"

#include <exception>
#include <string>

#include "app.hpp"
#include "tarvix_version.h"

namespace tarvix {

AboutForm::AboutForm(App& app) : Form(app, aboutWindow()) {
    // App::unload only sets the form aside until the outermost handler has returned, so the
    // captured this stays valid here.
    onClick(cmdOK, [this] { app_.unload(WindowId::About); });
    onClick(cmdSysInfo, [this] { StartSysInfo(); });
    onClick(lblWebSite, [this] { open(TARVIX_HOME_PAGE); });
    onClick(lblEMail, [this] { open("mailto:" TARVIX_SUPPORT_MAIL "?subject=" TARVIX_TITLE); });
    onMouseMove(lblWebSite, [this] { lblWebSite.setUnderline(true); });
    onMouseMove(lblEMail, [this] { lblEMail.setUnderline(true); });
}

void AboutForm::surfaceMouseMove() {
    lblEMail.setUnderline(false);
    lblWebSite.setUnderline(false);
}

void AboutForm::open(const std::string& document) {
    app_.platform().openLink(WindowId::About, document);
}

void AboutForm::StartSysInfo() {
    // Every failure of a launch ends in the one message.
    try {
        Platform& p = app_.platform();
        const std::optional<std::string> tool = p.systemInfoTool();
        if (tool && p.startProgram(*tool)) return;
    } catch (const std::exception&) {
    }
    app_.messageBox(WindowId::About, "Systeminformationen sind momentan nicht verfügbar");
}

}  // namespace tarvix
