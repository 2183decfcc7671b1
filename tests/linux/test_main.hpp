// main() of a Linux test program: the private buses come first, before Qt or
// anything else could talk D-Bus, then an offscreen QApplication.
#pragma once

#include <QApplication>
#include <QTest>

#include "bus_harness.hpp"

namespace tarvix::test {

template <class TestClass>
int runLinuxTest(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tarvix::test

#define TARVIX_LINUX_TEST_MAIN(TestClass)                         \
    int main(int argc, char** argv) {                             \
        tarvix::test::buses();                                    \
        return tarvix::test::runLinuxTest<TestClass>(argc, argv); \
    }
