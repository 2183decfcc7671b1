// Digits typed into the field that has the focus stand as typed until the
// focus leaves it or the run starts; pasted text always ends as digits whose
// number is the one the run uses.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "number.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

struct TypedCase {
    const char* name;
    const char* field;
    const char* spinner;
    const char* before;  // pasted while the field has no focus; nullptr: the text at load
    // "*" selects the whole text, "<" is Backspace and "x" Delete at the start;
    // a digit is typed over the selection or at the end.
    const char* keys;
    const char* shown;  // while the field has the focus
    int value;
    const char* left;  // once the focus has left it
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedWithFocus : public TarvixTest, public ::testing::WithParamInterface<TypedCase> {
protected:
    void SetUp() override {
        startProgram();
        if (std::string_view(GetParam().field).ends_with('2')) chooseClockTime();
        if (GetParam().before) paste(GetParam().field, GetParam().before);
        focusOn(GetParam().field);
        press(GetParam().field, GetParam().keys);
    }

    void press(std::string_view field, std::string_view keys) {
        bool selected = false;
        for (char k : keys) {
            if (k == '*') {
                selected = true;
            } else if (k == '<') {
                typeCode(field, 8);
            } else if (k == 'x') {
                deleteFirst(field);
            } else if (selected) {
                typeOver(field, std::string(1, k));
                selected = false;
            } else {
                typeKeys(field, std::string(1, k));
            }
        }
    }
};

const TypedCase kTypedCases[] = {
    // Two digits build the number as typed.
    {"SecondsClearedByBackspaceThenThirty", "txtSek", "vsSek", nullptr, "<<30", "30", 30, "30"},
    {"SecondsThreeAloneGetsItsZeroOnLeaving", "txtSek", "vsSek", nullptr, "*3", "3", 3, "03"},
    {"MinutesFortyFive", "txtMin", "vsMin", nullptr, "*45", "45", 45, "45"},
    {"HoursTwelve", "txtStd", "vsStd", nullptr, "*12", "12", 12, "12"},
    {"HoursZeroFiveLosesTheZeroOnLeaving", "txtStd", "vsStd", nullptr, "*05", "05", 5, "5"},
    {"ClockHourTwentyOne", "txtStd2", "vsStd2", nullptr, "*21", "21", 21, "21"},
    {"ClockHourSevenGetsItsZeroOnLeaving", "txtStd2", "vsStd2", nullptr, "*7", "7", 7, "07"},
    {"ClockHourTripleZero", "txtStd2", "vsStd2", nullptr, "*000", "000", 0, "00"},
    {"ClockMinuteSeventeen", "txtMin2", "vsMin2", nullptr, "*17", "17", 17, "17"},
    {"ClockSecondFortyFive", "txtSek2", "vsSek2", nullptr, "*45", "45", 45, "45"},
    // Clamping stays immediate.
    {"SecondsSeventyFiveIsFiftyNine", "txtSek", "vsSek", nullptr, "*75", "59", 59, "59"},
    {"ClockMinuteSixtyIsFiftyNine", "txtMin2", "vsMin2", nullptr, "*60", "59", 59, "59"},
    {"HoursFiftyIsTwentyThree", "txtStd", "vsStd", nullptr, "*50", "23", 23, "23"},
    {"ClockHourFiftyIsTwentyThree", "txtStd2", "vsStd2", nullptr, "*50", "23", 23, "23"},
    {"HoursNineNineNineIsTwentyThree", "txtStd", "vsStd", nullptr, "*999", "23", 23, "23"},
    // Backspace.
    {"BackspaceTakesTheLastDigit", "txtMin", "vsMin", nullptr, "*45<", "4", 4, "04"},
    {"BackspaceTwiceEmptiesTheField", "txtMin", "vsMin", nullptr, "*45<<", "", 0, "00"},
    {"BackspaceTwiceThenSeven", "txtMin", "vsMin", nullptr, "*45<<7", "7", 7, "07"},
    {"EndBackspaceOnZeroFourLeavesZero", "txtSek", "vsSek", "04", "<", "0", 0, "00"},
    {"EndBackspaceTwiceOnZeroFourEmpties", "txtSek", "vsSek", "04", "<<", "", 0, "00"},
    {"EndBackspaceTwiceOnZeroFourThenNine", "txtSek", "vsSek", "04", "<<9", "9", 9, "09"},
    {"BackspaceOnTheHour", "txtStd", "vsStd", "15", "<", "1", 1, "1"},
    {"BackspaceOnTheClockSecond", "txtSek2", "vsSek2", "38", "<", "3", 3, "03"},
    // Delete at the start.
    {"DeleteTakesTheFirstDigit", "txtSek", "vsSek", nullptr, "*45x", "5", 5, "05"},
    {"DeleteLeavesAZero", "txtSek", "vsSek", nullptr, "*40x", "0", 0, "00"},
    {"DeleteTwiceEmptiesTheField", "txtSek", "vsSek", nullptr, "*45xx", "", 0, "00"},
    {"DeleteOnTheHourLeavesThree", "txtStd", "vsStd", "23", "x", "3", 3, "3"},
    {"DeleteOnTheClockHour", "txtStd2", "vsStd2", "14", "x", "4", 4, "04"},
    {"DeleteOnTheClockMinute", "txtMin2", "vsMin2", "07", "x", "7", 7, "07"},
    // What the key filter drops changes nothing.
    {"NothingTyped", "txtMin", "vsMin", nullptr, "", "00", 0, "00"},
};

TEST_P(TypedWithFocus, DigitsStandUntilTheFocusLeaves) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(text(c.field), c.shown);
    EXPECT_EQ(value(c.spinner), c.value);
    focusOn(c.spinner);  // Tab
    EXPECT_EQ(text(c.field), c.left);
    EXPECT_EQ(value(c.spinner), c.value);
}

TEST_P(TypedWithFocus, LeavingTheWindowWritesTheSpinnersTextToo) {
    const TypedCase& c = GetParam();
    focusOutOfWindow();
    EXPECT_EQ(text(c.field), c.left);
    EXPECT_EQ(value(c.spinner), c.value);
}

TEST_P(TypedWithFocus, StartingWithTheFocusInTheFieldRunsWhatIsShown) {
    const TypedCase& c = GetParam();
    click("cmd_start");
    EXPECT_TRUE(running());
    EXPECT_EQ(text(c.field), c.left);
    EXPECT_EQ(value(c.spinner), c.value);
    const int v = c.value;
    const std::string_view f = c.field;
    const MainForm& m = mainForm();
    const int used = f == "txtStd"    ? m.restSek / 3600
                     : f == "txtMin"  ? m.restSek / 60
                     : f == "txtSek"  ? m.restSek
                     : f == "txtStd2" ? m.zielZeit.hour
                     : f == "txtMin2" ? m.zielZeit.minute
                                      : m.zielZeit.second;
    EXPECT_EQ(used, v);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedWithFocus, ::testing::ValuesIn(kTypedCases), [](const auto& info) {
    return std::string(info.param.name);
});

class Typing : public TarvixTest {
protected:
    void SetUp() override { startProgram(); }
};

TEST_F(Typing, AClockTimeTypedFieldByFieldIsTheTimeThatRuns) {
    fake.setLocalTime({2026, 12, 18, 8, 30, 0});
    chooseClockTime();
    const char* fields[] = {"txtStd2", "txtMin2", "txtSek2"};
    const char* typed[] = {"21", "17", "45"};
    for (int i = 0; i < 3; ++i) {
        focusOn(fields[i]);
        typeOver(fields[i], typed[i]);
    }
    click("cmd_start");
    EXPECT_EQ(text("txtStd2"), "21");
    EXPECT_EQ(text("txtMin2"), "17");
    EXPECT_EQ(text("txtSek2"), "45");
    const LocalDateTime z = mainForm().zielZeit;
    EXPECT_EQ(z.day, 18);
    EXPECT_EQ(z.hour, 21);
    EXPECT_EQ(z.minute, 17);
    EXPECT_EQ(z.second, 45);
    EXPECT_TRUE(fake.messageBoxes.empty());
}

TEST_F(Typing, ASpinnerClickWritesItsTextIntoTheFocusedField) {
    focusOn("txtMin");
    typeOver("txtMin", "5");
    ASSERT_EQ(text("txtMin"), "5");
    arrow("vsMin", +1);  // the wheel over the spinner leaves the focus where it is
    EXPECT_EQ(text("txtMin"), "06");
    typeCode("txtMin", 8);
    EXPECT_EQ(text("txtMin"), "0");
    arrow("vsMin", -1);  // at the bottom already: nothing changes
    EXPECT_EQ(text("txtMin"), "0");
    arrow("vsMin", +1);
    EXPECT_EQ(text("txtMin"), "01");
}

TEST_F(Typing, TheFocusMovingBetweenFieldsLeavesEachWithItsSpinnersText) {
    focusOn("txtStd");
    typeOver("txtStd", "05");
    focusOn("txtMin");
    EXPECT_EQ(text("txtStd"), "5");
    typeOver("txtMin", "3");
    focusOn("txtSek");
    EXPECT_EQ(text("txtMin"), "03");
    typeOver("txtSek", "9");
    EXPECT_EQ(text("txtSek"), "9");
    click("cmd_start");
    EXPECT_EQ(text("txtSek"), "09");
    EXPECT_EQ(mainForm().restSek, 5 * 3600 + 3 * 60 + 9);
}

TEST_F(Typing, TheFocusOnAnotherControlLeavesTheFieldsAsTheyAre) {
    paste("txtMin", "");  // no focus: the empty text stands, as its number is the spinner's
    focusOn("vsMin");
    focusOn("cmbmodus");
    focusOutOfWindow();
    EXPECT_EQ(text("txtMin"), "");
    EXPECT_EQ(text("txtSek"), "00");
}

// --- pasted texts ---

struct PasteCase {
    const char* name;
    const char* field;
    const char* spinner;
    const char* before;  // typed first and left, to move the spinner
    const char* pasted;
    const char* focused;    // shown when pasted into the field with the focus
    const char* unfocused;  // shown when pasted without it
    int value;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

class Pasted : public TarvixTest, public ::testing::WithParamInterface<std::tuple<PasteCase, bool>> {};

TEST_P(Pasted, EndsAsDigitsWhoseNumberIsTheOneUsed) {
    const auto& [c, withFocus] = GetParam();
    startProgram();
    if (std::string_view(c.field).ends_with('2')) chooseClockTime();
    paste(c.field, c.before);
    if (withFocus) focusOn(c.field);
    paste(c.field, c.pasted);
    EXPECT_EQ(text(c.field), withFocus ? c.focused : c.unfocused);
    EXPECT_EQ(value(c.spinner), c.value);
    EXPECT_EQ(roundHalfEven(leadingNumber(text(c.field))), c.value);
}

const PasteCase kPasteCases[] = {
    // Full-width digits read as 0: the spinner's text replaces them.
    {"FullWidthTwelveIntoTheHourAtSeven", "txtStd", "vsStd", "7", "\xEF\xBC\x91\xEF\xBC\x92", "0", "0", 0},
    {"FullWidthTwelveIntoTheHourAtZero", "txtStd", "vsStd", "0", "\xEF\xBC\x91\xEF\xBC\x92", "0", "0", 0},
    {"FullWidthTwelveIntoTheClockHour", "txtStd2", "vsStd2", "7", "\xEF\xBC\x91\xEF\xBC\x92", "00", "00", 0},
    {"ArabicIndicThreeIntoSeconds", "txtSek", "vsSek", "00", "\xD9\xA3", "00", "00", 0},
    {"DigitThenFullWidthDigit", "txtMin", "vsMin", "00", "4\xEF\xBC\x95", "04", "04", 4},
    // The pasted cases of the time entry as they always ended.
    {"MinusFiveAtSevenIsDoubleZero", "txtMin", "vsMin", "7", "-5", "00", "00", 0},
    {"MinusFiveAtZeroIsZero", "txtMin", "vsMin", "0", "-5", "0", "0", 0},
    {"TwoPointFiveRoundsToTwo", "txtStd2", "vsStd2", "7", "2.5", "02", "02", 2},
    {"ThreePointFiveRoundsToFour", "txtStd2", "vsStd2", "7", "3.5", "04", "04", 4},
    {"OneAIsOne", "txtStd2", "vsStd2", "7", "1a", "01", "01", 1},
    {"TwentyThreePointFiveInTheHourIsTwentyThree", "txtStd", "vsStd", "7", "23.5", "23", "23", 23},
    // Other texts whose number reads otherwise than it shows.
    {"PointFiveIsZero", "txtStd", "vsStd", "0", ".5", "0", "0", 0},
    {"BlankSevenIsSeven", "txtMin", "vsMin", "0", " 7", "07", "07", 7},
    {"MinusZeroIsZero", "txtSek", "vsSek", "0", "-0", "00", "00", 0},
    {"HexFIsFifteen", "txtStd", "vsStd", "0", "&HF", "15", "15", 15},
    {"ExponentIsTen", "txtStd", "vsStd", "0", "1E1", "10", "10", 10},
    // Plain digits pasted stand like typed ones while the field has the focus.
    {"DigitsPastedIntoTheFocusedField", "txtSek", "vsSek", "0", "5", "5", "05", 5},
    {"TwoDigitsPasted", "txtSek2", "vsSek2", "0", "42", "42", "42", 42},
    {"LeadingZerosPastedAtTheSameNumber", "txtStd", "vsStd", "7", "007", "007", "007", 7},
    {"TooLargeDigitsAreClamped", "txtMin", "vsMin", "0", "88", "59", "59", 59},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, Pasted, ::testing::Combine(::testing::ValuesIn(kPasteCases), ::testing::Bool()), [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithFocus" : "WithoutFocus");
    });

}  // namespace
}  // namespace tarvix::test
