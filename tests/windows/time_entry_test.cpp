// The six time fields with their spinners, and the switch between countdown
// and clock time, driven as the user drives them.
#include <gtest/gtest.h>

#include "main_window_fixture.hpp"

namespace tarvix::test {
namespace {

class TimeEntry : public MainWindowOnScreen {};

struct Typing {
    const char* field;
    const wchar_t* keys;  // typed over the whole text
    const wchar_t* shown;
};

TEST_F(TimeEntry, TypedKeysAreFilteredClampedAndWrittenBackByTheSpinner) {
    const Typing cases[] = {
        {"txtMin", L"7", L"07"},   // the spinner writes two digits
        {"txtStd", L"5", L"5"},    // but not for the countdown hours
        {"txtStd", L"50", L"23"},  // above the top value
        {"txtStd", L"999", L"23"},
        {"txtSek", L"a", L"00"},  // letters are swallowed
        {"txtSek", L"-.,+ ", L"00"},
        {"txtSek", L"\r\x1b\x16\x03", L"00"},  // Enter, Escape, Ctrl+V and Ctrl+C
        {"txtStd2", L"5", L"09"},              // disabled: the user cannot type there
    };
    for (const Typing& t : cases) {
        SCOPED_TRACE(std::string(t.field) + " <- " + utf8(t.keys));
        typeOver(at(t.field), t.keys);
        EXPECT_EQ(textOf(at(t.field)), t.shown);
    }
}

TEST_F(TimeEntry, BackspaceEmptiesAFieldWhoseSpinnerStandsAtZeroAndLeavesItEmpty) {
    SendMessageW(at("txtStd"), EM_SETSEL, 1, 1);
    type(at("txtStd"), L"\b");
    EXPECT_EQ(textOf(at("txtStd")), L"");
}

TEST_F(TimeEntry, TheCharacterLimitHoldsForTypingAndPasting) {
    SendMessageW(at("txtMin"), EM_SETSEL, 2, 2);
    type(at("txtMin"), L"5");
    EXPECT_EQ(textOf(at("txtMin")), L"00") << "a third character typed";

    paste(at("txtStd"), L"12345");  // three characters arrive, then the clamp
    EXPECT_EQ(textOf(at("txtStd")), L"23");
}

struct Pasting {
    const char* field;
    const wchar_t* before;  // typed first, to move the spinner
    const wchar_t* pasted;
    const wchar_t* shown;
};

TEST_F(TimeEntry, PastedTextPassesTheKeyFilterButNotTheRangeRules) {
    const Pasting cases[] = {
        {"txtMin", L"7", L"-5", L"00"},  // the bottom clamp, then the spinner writes
        {"txtMin", L"0", L"-5", L"0"},   // the spinner already stands at 0: nothing rewrites
        {"txtMin", L"7", L"1a", L"01"},
        {"txtMin", L"7", L"", L"00"},
        {"txtMin", L"7", L"3.5", L"03"},  // two characters only: "3."
        {"txtStd", L"7", L"3.5", L"4"},   // halves go to the even neighbour
        {"txtStd", L"7", L"2.5", L"2"},
        {"txtStd", L"7", L"23.5", L"23"},
    };
    for (const Pasting& p : cases) {
        SCOPED_TRACE(std::string(p.field) + " <- " + utf8(p.pasted));
        typeOver(at(p.field), p.before);
        paste(at(p.field), p.pasted);
        EXPECT_EQ(textOf(at(p.field)), p.shown);
    }
}

struct Arrow {
    const char* spinner;
    WORD code;
    int times;
    const char* field;
    const wchar_t* shown;
};

TEST_F(TimeEntry, TheUpperArrowRaisesTheValueAndBothStopAtTheEnds) {
    const Arrow cases[] = {
        {"vsStd", SB_LINEUP, 1, "txtStd", L"1"},
        {"vsMin", SB_LINEUP, 2, "txtMin", L"02"},
        {"vsMin", SB_LINEDOWN, 1, "txtMin", L"01"},
        {"vsSek", SB_LINEDOWN, 1, "txtSek", L"00"},  // already at the bottom
        {"vsStd", SB_PAGEUP, 30, "txtStd", L"23"},   // stops at the top
        {"vsStd2", SB_LINEUP, 1, "txtStd2", L"09"},  // disabled
    };
    for (const Arrow& a : cases) {
        SCOPED_TRACE(a.spinner);
        for (int i = 0; i < a.times; ++i) scroll(at(a.spinner), a.code);
        EXPECT_EQ(textOf(at(a.field)), a.shown);
    }
}

TEST_F(TimeEntry, TheThumbFollowsTheFieldWithItsTopAtTheLargestValue) {
    typeOver(at("txtMin"), L"7");
    EXPECT_EQ(GetScrollPos(at("vsMin"), SB_CTL), 59 - 7);
    scroll(at("vsStd"), SB_PAGEUP);
    scroll(at("vsStd"), SB_TOP);
    EXPECT_EQ(textOf(at("txtStd")), L"23");
    EXPECT_EQ(GetScrollPos(at("vsStd"), SB_CTL), 0);

    scroll(at("vsSek"), SB_THUMBPOSITION, 59 - 45);  // the thumb let go near the top
    EXPECT_EQ(textOf(at("txtSek")), L"45");
    scroll(at("vsSek"), SB_THUMBTRACK, 59 - 10);  // still dragging: nothing yet
    EXPECT_EQ(textOf(at("txtSek")), L"45");
}

TEST_F(TimeEntry, TheOptionButtonsSwitchTheUsableSetAndKeepBothSetsEntries) {
    typeOver(at("txtMin"), L"7");
    const char* countdown[] = {"txtStd", "txtMin", "txtSek", "vsStd", "vsMin", "vsSek"};
    const char* clock[] = {"txtStd2", "txtMin2", "txtSek2", "vsStd2", "vsMin2", "vsSek2", "lbl7"};

    click(at("opt", 1));
    EXPECT_EQ(SendMessageW(at("opt", 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(at("opt", 1), BM_GETCHECK, 0, 0), BST_CHECKED);
    for (const char* c : countdown) EXPECT_FALSE(IsWindowEnabled(at(c))) << c;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsWindowEnabled(at("lbl3", i)));
    for (const char* c : clock) EXPECT_TRUE(IsWindowEnabled(at(c))) << c;

    click(at("opt", 0));
    EXPECT_EQ(SendMessageW(at("opt", 0), BM_GETCHECK, 0, 0), BST_CHECKED);
    for (const char* c : countdown) EXPECT_TRUE(IsWindowEnabled(at(c))) << c;
    for (const char* c : clock) EXPECT_FALSE(IsWindowEnabled(at(c))) << c;
    EXPECT_EQ(textOf(at("txtMin")), L"07");
    EXPECT_EQ(textOf(at("txtStd2")), L"09");
}

}  // namespace
}  // namespace tarvix::test
