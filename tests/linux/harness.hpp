// What the Linux tests share: the real program (core and Qt shell) on the
// test platform, ways to drive it as the user and the system do, and ways to
// read back what a person would see.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app.hpp"
#include "shell.hpp"
#include "test_platform.hpp"

namespace tarvix::test {

// A fixed moment for the fake wall clock: 18 December 2025, 08:30:00.
constexpr LocalDateTime kMorning{2025, 12, 18, 8, 30, 0};

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void start();
    // Starts on the fixed morning, past the splash, until the main window is
    // active; false when it did not become active.
    bool openMainWindow();
    // The splash timer's tick through its real timer, at once instead of after 800 ms.
    void skipSplash();
    // A running timer's tick, delivered to the real timer as the event loop
    // does; false when that timer is not running.
    bool tick(WindowId id, std::string_view timer);

    const App& app() const { return *app_; }
    App& core() { return *app_; }
    qt::Shell& shell() { return *shell_; }
    TestPlatform platform;

    qt::FormWidget* window(WindowId id) const { return shell_->window(id); }
    QWidget* control(WindowId id, std::string_view name, int index = -1) const;
    template <class W>
    W* widget(WindowId id, std::string_view name, int index = -1) const {
        return qobject_cast<W*>(control(id, name, index));
    }
    const Control& state(WindowId id, std::string_view name, int index = -1) const;

    // Runs the program's own event loop (Shell::run) until it returns; -1
    // when it had not returned after timeoutMs.
    int runLoop(int timeoutMs);

private:
    std::unique_ptr<App> app_;
    std::unique_ptr<qt::Shell> shell_;
};

// A Wayland compositor places the windows and activates them itself: there a
// window's place is the compositor's, and the headless compositor of the
// tests, which has no seat, activates none and keeps no clipboard.
bool onWayland();
inline constexpr const char* kPlacedByCompositor = "a Wayland compositor places the windows itself";
inline constexpr const char* kActivatedByCompositor =
    "a Wayland compositor activates the windows itself; the headless one has no seat and activates none";
inline constexpr const char* kClipboardOfSeat =
    "a Wayland clipboard belongs to a seat; the headless compositor has none";
// What a compositor with a seat does and the headless one of the tests, which
// has none, cannot: each newly shown window becomes the active one. Installed
// for the wayland runs only, so that focus and keys behave as on a desktop.
class ActivateOnShow : public QObject {
    Q_OBJECT
public:
    ActivateOnShow();
    ~ActivateOnShow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Processes events until done() holds or timeoutMs have passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs);
// A key as the desktop delivers it: to the focused widget of the active window.
void key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click at the middle of a widget, delivered through its window the
// way the desktop delivers it: a window blocked by a modal box gets none.
void clickThroughWindow(QWidget* w, QPoint at = QPoint(-1, -1));
// The text in the clipboard, pasted with Shift+Insert into a text box.
void paste(QWidget* edit, const QString& text);

// Finds the message boxes the program opens, remembers what they showed and
// whether the program's other windows were blocked behind them, and presses
// OK after closeAfterMs (timers tick meanwhile). whileOpen runs once for
// each box while it is open.
class MessageBoxes : public QObject {
    Q_OBJECT
public:
    struct Box {
        QString caption, text;
        QStringList buttons;
        bool applicationModal = false;
    };
    explicit MessageBoxes(int closeAfterMs = 0, std::function<void(QMessageBox&)> whileOpen = {});
    const std::vector<Box>& seen() const { return seen_; }
    // A box stays open past closeAfterMs while `waiting` says that what the
    // test waits for behind it has not happened yet, at most `capMs`; then a
    // little longer, for whoever looks at it while it is open.
    void holdWhile(std::function<bool()> waiting, int capMs);

private:
    void poll();
    bool held(qint64 openMs);
    int closeAfterMs_;
    std::function<void(QMessageBox&)> whileOpen_;
    std::function<bool()> waiting_;
    int capMs_ = 0;
    qint64 doneAtMs_ = -1;
    QTimer timer_;
    std::vector<Box> seen_;
    std::vector<std::pair<QPointer<QMessageBox>, qint64>> open_;
};

// Counts the program's windows on screen each time one is shown or hidden,
// so that a moment with two of them visible cannot slip through.
class VisibleWindows : public QObject {
    Q_OBJECT
public:
    VisibleWindows();
    ~VisibleWindows() override;
    int most() const { return most_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int most_ = 0;
};

}  // namespace tarvix::test
