// A test that starts the program and lets the splash pass, so that it begins
// with the main window on screen.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "harness.hpp"

namespace tarvix::test {

class MainWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        program.start();
        program.skipSplash();
        main = program.window(WindowId::Main);
        ASSERT_TRUE(main);
    }
    HWND at(std::string_view name, int index = -1) const { return program.control(WindowId::Main, name, index); }

    Program program;
    HWND main = nullptr;
};

}  // namespace tarvix::test
