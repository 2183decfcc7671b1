#include "shell.hpp"

#include <QApplication>
#include <QMessageBox>

#include <utility>

#include "widgets.hpp"

namespace tarvix::qt {
Shell::Shell(App& app) : app_(app) {
    // The core says when the program ends, not the last window Qt sees close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Shell::~Shell() {
    for (auto& w : dying_) delete w.data();
}

void Shell::start() {
    app_.startUp();
    sync();
}

int Shell::run() {
    if (app_.ended()) return 0;
    looping_ = true;
    const int result = QCoreApplication::exec();
    looping_ = false;
    return result;
}

void Shell::sync() {
    // A widget update may come back here; that is taken care of by one more
    // round instead of a nested one.
    if (syncing_) {
        again_ = true;
        return;
    }
    syncing_ = true;
    do {
        again_ = false;
        syncOnce();
    } while (again_);
    syncing_ = false;
    if (app_.ended() && looping_) QCoreApplication::exit(0);
}

void Shell::syncOnce() {
    for (WindowId id : kWindowIds) {
        const FormWidget* w = window(id);
        if (w && (!app_.loaded(id) || app_.generation(id) != w->generation())) retire(id);
    }
    // Gone before anything new shows: the splash and the main window are never
    // on screen together.
    if (!app_.busy()) {
        std::erase_if(dying_, [](const QPointer<FormWidget>& w) { return w.isNull(); });
        for (auto& w : retired_) {
            dying_.emplace_back(w.get());
            w.release()->deleteLater();
        }
        retired_.clear();
    }

    for (WindowId id : kWindowIds) {
        const Form* form = std::as_const(app_).form(id);
        if (!form) continue;
        auto& w = windows_[indexOf(id)];
        if (!w) {
            w = std::make_unique<FormWidget>(*this, id, app_.generation(id));
            frontSeen_[indexOf(id)] = app_.frontRequests(id);
            w->build(*form);
            w->present();
            continue;
        }
        w->sync(*form);
        if (frontSeen_[indexOf(id)] != app_.frontRequests(id)) {
            frontSeen_[indexOf(id)] = app_.frontRequests(id);
            w->bringToFront();
        }
    }
}

void Shell::retire(WindowId id) {
    auto& w = windows_[indexOf(id)];
    w->retire();
    retired_.push_back(std::move(w));
}

void Shell::showMessage(const std::string& caption, const std::string& text) {
    sync();
    QMessageBox box(QMessageBox::NoIcon, qs(caption), qs(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tarvix::qt
