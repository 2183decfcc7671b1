// The program with a fake operating system, driven the way a shell drives it:
// events go in through App, and the helpers read like what a person does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "app.hpp"
#include "fake_platform.hpp"

namespace tarvix::test {

constexpr Color kRed = kStatusRed;
constexpr Color kBrown = kStatusBrown;

// Attaches handlers the way a window's own code does, for controls and
// windows that a test sets up itself.
struct WindowCode : Form {
    using Form::onChange;
    using Form::onClick;
};

class TarvixTest : public ::testing::Test {
protected:
    FakePlatform fake;
    App app{fake};

    // --- the program's life ---
    // Loads the splash window and lets its 800 ms pass, so that main is open.
    void startProgram();
    MainForm& mainForm();
    AboutForm& aboutForm();
    static std::size_t row(WindowId id, std::string_view name, int index = -1);
    Control& mainControl(std::string_view name, int index = -1);
    Control& aboutControl(std::string_view name, int index = -1);

    // --- what the user does in the main window ---
    void click(std::string_view name, int index = -1);
    void chooseCountdown() { click("opt", 0); }
    void chooseClockTime() { click("opt", 1); }
    void selectMode(std::string_view mode);
    // Types at the end of the text, one character at a time, as a text box does:
    // the key filter first, then the edit within MaxLength, then Change.
    void typeKeys(std::string_view field, std::string_view chars);
    void typeCode(std::string_view field, std::int16_t code);
    // As typeKeys, the whole text selected first: the first character replaces it.
    void typeOver(std::string_view field, std::string_view chars);
    // Replaces the whole text; pasting passes no key filter, only MaxLength.
    void paste(std::string_view field, std::string_view text);
    void clear(std::string_view field) { paste(field, ""); }
    // The Delete key with the caret at the start.
    void deleteFirst(std::string_view field);
    // The keyboard focus moves to a control of the main window, as a click or
    // Tab puts it there, or (focusOutOfWindow) to another window or program.
    void focusOn(std::string_view name, int index = -1);
    void focusOutOfWindow();
    // +1 is the upper arrow, -1 the lower one.
    void arrow(std::string_view spinner, int delta);
    // The thumb dragged and let go at a scroll position.
    void thumb(std::string_view spinner, int position);
    // Countdown or clock-time fields, entered by pasting each one.
    void enterTimes(std::string_view std, std::string_view min, std::string_view sek);
    void enterClockTime(std::string_view std, std::string_view min, std::string_view sek);

    // --- the About window ---
    void clickAbout(std::string_view name, int index = -1);
    void moveOverAbout(std::string_view name, int index = -1);
    void moveOverAboutSurface();

    // --- time ---
    // Lets ms pass; every enabled timer of the loaded windows ticks on its
    // interval, counted from the moment it was started, as a shell's timers do.
    void runFor(std::int64_t ms);
    // Lets ms pass without any tick, then delivers one tick of a main timer;
    // for ticks that come late, early or not at all.
    void tickAfter(std::string_view timer, std::int64_t ms);
    // Runs inside every message box while it is open.
    void whileMessageBoxOpen(std::function<void(const std::string&)> f);

    // --- what the user sees ---
    const std::string& text(std::string_view name, int index = -1);
    int value(std::string_view spinner);
    bool enabled(std::string_view name, int index = -1);
    const std::string& status();
    Color statusColor();
    bool running();

private:
    struct Slot {
        unsigned generation;
        unsigned armCount;
        std::int64_t due;
    };
    void syncTimers();
    void edit(std::string_view field, std::string text);
    void typeInto(std::string_view field, std::string_view chars, bool replaceAll);

    std::map<std::pair<int, std::size_t>, Slot> timers_;
};

}  // namespace tarvix::test
