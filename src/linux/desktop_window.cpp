#include "desktop_window.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <cstddef>
#include <future>
#include <optional>

#include "placement.hpp"
#include "widgets.hpp"

namespace tarvix::qt {
namespace {

// The Qt resource of each picture and icon, by the order of their enums.
constexpr const char* kPictures[] = {nullptr, ":/tarvix/splash.jpg", ":/tarvix/logo.ico"};
constexpr const char* kIcons[] = {nullptr, ":/tarvix/tarvix.ico", ":/tarvix/splash.ico"};
static_assert(static_cast<int>(Picture::SplashJpeg) == 1 && static_cast<int>(Picture::Logo) == 2);
static_assert(static_cast<int>(Icon::Program) == 1 && static_cast<int>(Icon::Splash) == 2);

template <std::size_t N, class E>
QString resourceIn(const char* const (&table)[N], E e) {
    const auto i = static_cast<std::size_t>(e);
    return i < N && table[i] ? QString::fromLatin1(table[i]) : QString();
}

struct Preloaded {
    Picture picture;
    std::future<QImage> image;
};

std::optional<Preloaded>& preloaded() {
    static std::optional<Preloaded> p;
    return p;
}

ScreenRect screenRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

QString resourceOf(Picture p) {
    return resourceIn(kPictures, p);
}

QString resourceOf(Icon icon) {
    return resourceIn(kIcons, icon);
}

PicturePreload::PicturePreload(Picture picture) {
    const QString path = resourceOf(picture);
    if (path.isEmpty() || preloaded()) return;
    // QImage, unlike QPixmap, may be made on any thread.
    preloaded() = Preloaded{picture, std::async(std::launch::async, [path] { return QImage(path); })};
}

PicturePreload::~PicturePreload() {
    preloaded().reset();  // waits for the thread
}

QPixmap pixmapOf(Picture picture) {
    if (auto& p = preloaded(); p && p->picture == picture) {
        const QImage image = p->image.get();
        p.reset();
        if (!image.isNull()) return QPixmap::fromImage(image);
    }
    const QString path = resourceOf(picture);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

Qt::WindowFlags windowFlags(const WindowSpec& ws) {
    if (ws.border == Border::None) return Qt::SplashScreen | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = (ws.showInTaskbar ? Qt::Window : Qt::Tool) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (ws.minButton) flags |= Qt::WindowMinimizeButtonHint;
    if (ws.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

void placeOnScreen(QWidget& window, const WindowSpec& ws) {
    const QSize size(pixels(ws.clientWidth), pixels(ws.clientHeight));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect(QPoint(0, 0), size);
    const QRect free = screen ? screen->availableGeometry() : whole;
    const ScreenRect wanted = wantedPlace(
        ws.placement, pixels(ws.clientLeft), pixels(ws.clientTop), size.width(), size.height(), screenRect(whole));
    const ScreenRect placed = keepInside(wanted, screenRect(free));
    // Where it fits, the client area takes its place and a frame goes around
    // it; where it had to move, the frame's corner goes there (move() places
    // the frame), so that the title bar is on the screen too.
    if (placed == wanted) {
        window.setGeometry(QRect(placed.left, placed.top, size.width(), size.height()));
    } else {
        window.resize(size);
        window.move(placed.left, placed.top);
    }
}

}  // namespace tarvix::qt
