// Where a control of a window lies, for benchmarks that click the real program
// through the X server:
//
//   control_at WINDOW NAME [INDEX]      WINDOW: start, main or frmAbout
//
// prints the centre of the control in the window's client area, in pixels at
// scale 1, as "x y", from the same layout table and the same twips-to-pixels
// rule the Qt shell builds its windows with.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "layout.hpp"
#include "widgets.hpp"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string_view window = argv[1];
    const tarvix::WindowSpec* spec = nullptr;
    for (const tarvix::WindowSpec* s : {&tarvix::startWindow(), &tarvix::mainWindow(), &tarvix::aboutWindow()})
        if (s->name == window) spec = s;
    if (!spec) return 2;
    const int index = argc > 3 ? std::atoi(argv[3]) : -1;
    if (!spec->find(argv[2], index)) return 2;
    const QRect r = tarvix::qt::pixelRect(spec->clientRect(spec->rowOf(argv[2], index)));
    std::printf("%d %d\n", r.center().x(), r.center().y());
    return 0;
}
