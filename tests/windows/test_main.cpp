// The Windows tests run on a thread set up as Tarvix.exe's own.
#include <gtest/gtest.h>

#include "ui_thread.hpp"

int main(int argc, char** argv) {
    const tarvix::win::UiThread ui;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
