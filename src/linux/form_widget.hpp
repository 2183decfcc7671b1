// One real top-level window for one loaded window of the core, built from its
// layout table. It forwards every toolkit event to the core through the shell
// and, when the shell asks, brings its widgets in line with the core's state.
// It decides nothing itself.
//
// Its sources go by job: form_widget.cpp the window and its events,
// form_controls.cpp building the controls, form_sync.cpp bringing them in
// line; the widget classes are in widgets.cpp, the conversions in convert.cpp.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accessible.hpp"
#include "change_follower.hpp"
#include "form.hpp"
#include "layout.hpp"
#include "window_clock.hpp"

class QButtonGroup;

namespace tarvix::qt {

class Shell;

class FormWidget : public QWidget {
    Q_OBJECT
public:
    FormWidget(Shell& shell, WindowId id, unsigned generation);
    ~FormWidget() override;

    // The controls of the table, with their state at creation.
    void build(const Form& form);
    // Built ahead: the native window made, the widgets polished and drawn
    // once off the screen, so that fonts and caches are warm when it shows.
    void prepare();
    // A window built ahead becomes the core's window of `generation`.
    void adopt(unsigned generation, const Form& form);
    // Widgets, caption and real timers from the core's state.
    void sync(const Form& form);
    // Sizes and places the window, then shows it.
    void present();
    void bringToFront();
    // The core's window is gone: off the screen at once, no more ticks.
    void retire();
    // The native window was destroyed from outside: the core hears a close.
    void nativeWindowLost();

    WindowId id() const { return id_; }
    unsigned generation() const { return generation_; }
    const WindowSpec& spec() const;
    // The widget of a row of the layout table, or nullptr (timers).
    QWidget* control(std::size_t row) const { return row < controls_.size() ? controls_[row] : nullptr; }
    bool timerRunning(std::size_t row) const { return clock_.running(row); }
    // Delivers a running timer's tick now, as its moment would; false when it does not run.
    bool tickTimer(std::size_t row) { return clock_.tickNow(row); }
    // The core's window, while it is still the one this window was made for.
    const Form* liveForm() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An event of the user's: the toolkit may have changed a widget on its
    // own, so every widget is brought in line afterwards.
    void forward(const std::function<void(App&)>& event);
    std::optional<std::size_t> rowOf(const QObject* widget) const;

    QWidget* createControl(std::size_t row, const ControlSpec& c, const Form& form);
    void orderTabs();
    void syncControl(std::size_t row, const Control& c);
    QWidget* firstTabStop() const;

    Shell& shell_;
    WindowId id_;
    unsigned generation_;
    bool retired_ = false;
    bool painted_ = false;
    QPixmap picture_;
    // Taken at the first paint: the splash's picture, decoded on another
    // thread meanwhile, is not waited for while the window is built.
    Picture pictureDue_ = Picture::None;
    std::vector<QWidget*> controls_;
    ChangeFollower changes_;
    bool syncAll_ = true;
    std::string caption_;
    WindowClock clock_;
    std::vector<QButtonGroup*> groups_;
    Announcer announcer_;
};

}  // namespace tarvix::qt
