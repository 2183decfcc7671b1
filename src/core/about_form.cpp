#include "about_form.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "app.hpp"
#include "tarvix_version.h"

namespace tarvix {
namespace {

constexpr const char* kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSysInfoValue = "PATH";
constexpr const char* kSysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kSysInfoLocationValue = "MSINFO";
constexpr const char* kSysInfoFile = "\\MSINFO32.EXE";
constexpr std::size_t kValueBuffer = 1024;

// Closes an opened key however the lookup ends.
class KeyCloser {
public:
    KeyCloser(Platform& p, RegKey k) : p_(p), k_(k) {}
    ~KeyCloser() { p_.regCloseKey(k_); }
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;

private:
    Platform& p_;
    RegKey k_;
};

// The number of the bytes, least significant first, in decimal digits.
std::string dwordText(const std::string& bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return std::to_string(v & 0xFFFFFFFFu);
}

}  // namespace

AboutForm::AboutForm(App& app) : Form(app, aboutWindow()) {
    onClick(cmdOK, [this] { app_.unload(WindowId::About); });
    onClick(cmdSysInfo, [this] { StartSysInfo(); });
    onClick(lblWebSite, [this] { open(TARVIX_HOME_PAGE); });
    onClick(lblEMail, [this] { open("mailto:" TARVIX_SUPPORT_MAIL "?subject=" TARVIX_TITLE); });
    onMouseMove(lblWebSite, [this] { lblWebSite.setUnderline(true); });
    onMouseMove(lblEMail, [this] { lblEMail.setUnderline(true); });
}

void AboutForm::load() {
    setCaption("Info zu " TARVIX_TITLE);
    lblVersion.setText("Version " + std::to_string(TARVIX_VERSION_MAJOR) + "." + std::to_string(TARVIX_VERSION_MINOR) +
                       "." + std::to_string(TARVIX_VERSION_REVISION));
}

void AboutForm::surfaceMouseMove() {
    lblEMail.setUnderline(false);
    lblWebSite.setUnderline(false);
}

void AboutForm::open(const std::string& document) {
    app_.platform().shellExecute(WindowId::About, "open", document, nullptr, "C:\\", kSwShow);
}

std::optional<std::string> AboutForm::sysInfoCommandLine() {
    std::string path;
    // A path from the first key is the command line as it stands, unchecked.
    if (GetKeyValue(kHkeyLocalMachine, kSysInfoKey, kSysInfoValue, path)) return path;
    if (!GetKeyValue(kHkeyLocalMachine, kSysInfoLocationKey, kSysInfoLocationValue, path)) return std::nullopt;
    if (!app_.platform().fileExists(path + kSysInfoFile)) return std::nullopt;
    return path + kSysInfoFile;
}

void AboutForm::StartSysInfo() {
    // Every failure of a launch ends in the one message, errors raised on the
    // way (a registry value without data) included.
    try {
        const std::optional<std::string> commandLine = sysInfoCommandLine();
        if (commandLine && app_.platform().startProcess(*commandLine, WindowState::NormalFocus)) return;
    } catch (const std::exception&) {
    }
    app_.messageBox("Systeminformationen sind momentan nicht verfügbar");
}

bool AboutForm::GetKeyValue(std::uint32_t KeyRoot,
                            const std::string& KeyName,
                            const std::string& SubKeyRef,
                            std::string& KeyVal) {
    Platform& p = app_.platform();
    RegKey hKey = 0;
    // Read access is all a lookup needs; asking for more fails on every standard account.
    if (p.regOpenKeyEx(KeyRoot, KeyName, 0, kKeyRead, hKey) != kErrorSuccess) {
        KeyVal.clear();
        return false;
    }
    KeyCloser closer(p, hKey);

    std::array<std::uint8_t, kValueBuffer> buffer{};
    std::uint32_t length = kValueBuffer;
    std::uint32_t type = 0;
    if (p.regQueryValueEx(hKey, SubKeyRef, type, buffer.data(), length) != kErrorSuccess) {
        KeyVal.clear();
        return false;
    }
    if (length == 0) throw std::runtime_error("registry value without data");
    length = std::min<std::uint32_t>(length, kValueBuffer);
    // Only the one trailing zero byte goes, for every type.
    const std::size_t n = buffer[length - 1] == 0 ? length - 1 : length;
    const std::string text(reinterpret_cast<const char*>(buffer.data()), n);
    if (type == kRegSz)
        KeyVal = text;
    else if (type == kRegDword)
        KeyVal = dwordText(text);
    return true;
}

}  // namespace tarvix
