// What Qt's accessibility (AT-SPI on the desktop, as Orca reads it) is told
// of the program's widgets, from the core's table of names and roles: the
// labels and the status line as labels with their text, the frames as named
// groupings, the option buttons as radio buttons with their checked state,
// the spinners as spin buttons that report their field's number. The widgets
// Qt describes well itself (text boxes, list, buttons, picture) get only
// their names.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "form.hpp"

namespace tarvix::qt {

class FormWidget;

// Gives the widgets of a window just built their names; the first call
// installs the program's accessibility for its own widget classes.
void describeForAssistiveTechnology(FormWidget& window);

// Tells assistive technology of the news the core marks on a control
// (Control::announce): the start, stop and firing of a run, not every tick.
class Announcer {
public:
    // `rows`: those changed or announced since the last call.
    void follow(FormWidget& window, const Form& form, const std::vector<std::size_t>& rows);

private:
    void refreshFocusDescription(FormWidget& window);

    std::vector<unsigned> seen_;
    QPointer<QWidget> described_;
    QString description_;
};

}  // namespace tarvix::qt
