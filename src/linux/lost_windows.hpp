// Another X client may destroy one of the program's native windows
// (xdotool windowclose, a misbehaving window manager). Qt takes no notice and
// keeps the widget as if it were on screen; this filter reports such a loss
// so that the shell can treat it as the window's close. It also quiets the X
// errors that Qt's own later requests on the vanished window would print.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>
#include <functional>
#include <set>

namespace tarvix::qt {

class LostWindows : public QAbstractNativeEventFilter {
public:
    // Called with the id of each destroyed native window; says whether it
    // was one of the program's windows on screen.
    explicit LostWindows(std::function<bool(std::uint32_t)> lost);
    ~LostWindows() override;
    LostWindows(const LostWindows&) = delete;
    LostWindows& operator=(const LostWindows&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<bool(std::uint32_t)> lost_;
    std::set<std::uint32_t> gone_;
};

}  // namespace tarvix::qt
