/*
 * Checks that the main window's description links and carries its caption.
 */
#include <gtest/gtest.h>
#include "layout.hpp"
TEST(Smoke, Builds) { EXPECT_EQ(tarvix::mainWindow().caption, "Tarvix"); }
