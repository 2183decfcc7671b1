// The floor of the idle benchmark: what a waiting countdown cannot cost less
// than in Qt 6. A window of the main window's size with the status line where
// tarvix has it, in its font and colours: one 500 ms timer swaps red and brown,
// and every second one the countdown's seconds. The line is shaped once; a
// second swaps only the digits' glyphs (the font's digits share one width) and
// repaints only the text's box. No core, no other control.
#include <QApplication>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

#include "convert.hpp"
#include "layout.hpp"

namespace {

class StatusLine : public QWidget {
public:
    explicit StatusLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void start(int seconds) {
        seconds_ = seconds;
        layout_.setText(text());
        layout_.setFont(font());
        layout_.beginLayout();
        QTextLine line = layout_.createLine();
        line.setLineWidth(width());
        line.setPosition(QPointF(0, 0));
        layout_.endLayout();
        runs_ = layout_.glyphRuns();
        const QList<quint32> digits = runs_[0].rawFont().glyphIndexesForString(QStringLiteral("0123456789"));
        std::copy(digits.begin(), digits.end(), digitGlyphs_.begin());
        const QString t = text();
        const QList<quint32> glyphs = runs_[0].glyphIndexes();
        for (qsizetype i = 0, g = 0; i < t.size(); ++i, ++g)
            if (t[i].isDigit()) digitAt_.push_back(g);
        box_ = line.naturalTextRect().toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
    }

    void blink() {
        red_ = !red_;
        if (red_) {
            seconds_ = seconds_ > 0 ? seconds_ - 1 : 0;
            const QString t = text();
            QList<quint32> glyphs = runs_[0].glyphIndexes();
            std::size_t n = 0;
            for (QChar c : t)
                if (c.isDigit()) glyphs[digitAt_[n++]] = digitGlyphs_[static_cast<std::size_t>(c.digitValue())];
            runs_[0].setGlyphIndexes(glyphs);
        }
        update(box_);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        p.setPen(red_ ? QColor(255, 0, 0) : QColor(128, 64, 0));
        p.drawGlyphRun(QPointF(0, 0), runs_[0]);
    }

private:
    QString text() const {
        return QStringLiteral("Countdown: %1:%2:%3")
            .arg(seconds_ / 3600, 2, 10, QLatin1Char('0'))
            .arg(seconds_ / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds_ % 60, 2, 10, QLatin1Char('0'));
    }

    int seconds_ = 0;
    bool red_ = true;
    QTextLayout layout_;
    QList<QGlyphRun> runs_;
    std::vector<qsizetype> digitAt_;
    std::array<quint32, 10> digitGlyphs_{};
    QRect box_;
};

}  // namespace

int main(int argc, char** argv) {
    // As tarvix does: no round trip to the X server before each paint.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    const tarvix::WindowSpec& spec = tarvix::mainWindow();
    QWidget window;
    window.setWindowTitle(QStringLiteral("status_floor"));
    window.setFixedSize(tarvix::qt::pixels(spec.clientWidth), tarvix::qt::pixels(spec.clientHeight));
    const std::size_t row = spec.rowOf("Label5");
    StatusLine status(&window);
    status.setGeometry(tarvix::qt::pixelRect(spec.clientRect(row)));
    status.setFont(tarvix::qt::qtFont(*spec.controls[row].font));
    status.start(600);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &status, &StatusLine::blink);
    timer.start(500);
    window.show();
    return QApplication::exec();
}
