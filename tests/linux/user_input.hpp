// Input as a user gives it, shared by the Linux tests that drive real windows.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace tarvix::test {

// Selects an entry of a drop-down list with the keyboard.
inline void chooseByKeys(QComboBox* box, const QString& entry) {
    box->setFocus();
    while (box->currentText() != entry && box->currentIndex() + 1 < box->count()) QTest::keyClick(box, Qt::Key_Down);
}

// Replaces a text box's text by typing.
inline void typeOver(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace tarvix::test
