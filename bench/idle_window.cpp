// The baseline of the idle benchmark: a Qt window that shows a line of text and
// does nothing else, no timer of its own.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Leerlauf"));
    window.setWindowTitle(QStringLiteral("idle_window"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
