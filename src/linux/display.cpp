#include "display.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace tarvix::qt {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool xDisplayAnswers() {
    if (env("DISPLAY").empty()) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c) xcb_disconnect(c);
    return ok;
}

bool waylandAnswers() {
    if (!env("WAYLAND_SOCKET").empty()) return true;  // handed over by the compositor
    std::string name = env("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A platform of QT_QPA_PLATFORM: its name without the options after ':'.
bool answers(std::string_view platform) {
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb") return xDisplayAnswers();
    if (platform.starts_with("wayland")) return waylandAnswers();
    // offscreen, vnc, eglfs and the like: Qt's own business.
    return !platform.empty();
}

bool mentionsGnome(std::string desktop) {
    for (char& c : desktop) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return desktop.find("gnome") != std::string::npos;
}

}  // namespace

bool findDisplay() {
    const std::string chosen = env("QT_QPA_PLATFORM");
    if (!chosen.empty()) {
        // Qt tries a list separated by ';' in turn.
        std::string_view rest = chosen;
        while (!rest.empty()) {
            const auto end = rest.find(';');
            if (answers(rest.substr(0, end))) return true;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return false;
    }
    // Qt's own choice: X, or Wayland in a Wayland session other than GNOME's.
    const bool waylandFirst = env("XDG_SESSION_TYPE") == "wayland" && !mentionsGnome(env("XDG_CURRENT_DESKTOP")) &&
                              !mentionsGnome(env("XDG_SESSION_DESKTOP"));
    const char* first = waylandFirst ? "wayland" : "xcb";
    const char* other = waylandFirst ? "xcb" : "wayland";
    if (answers(first)) return true;
    if (!answers(other)) return false;
    // Qt would try its first choice alone.
    setenv("QT_QPA_PLATFORM", other, 1);
    return true;
}

}  // namespace tarvix::qt
