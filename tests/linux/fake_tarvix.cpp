// The program on the test platform, for tests that read its windows from
// another process (atspi_test.py): the real windows with real timers and
// clocks, but power actions, process starts and links that are records only.
// It ends as the program does, or after two minutes.
#include <QApplication>

#include <cstdio>
#include <string>

#include "harness.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarvix::test::Program program;
    program.start();
    const int result = program.runLoop(120000);
    for (const tarvix::PowerKind kind : program.platform.performed)
        std::printf("would have performed: %s\n", tarvix::test::nameOf(kind));
    for (const std::string& line : program.platform.programStarts)
        std::printf("would have started: %s\n", line.c_str());
    return result < 0 ? 1 : 0;
}
