// The six time fields with their spinners, the key filter, the mode switch and
// the presets made when main loads.
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

// --- key filter ---

TEST(KeyFilter, LetsThroughBackspaceAndTheDigitsOnly) {
    // The codes 47 and 58 lie just outside the digits, so a range that is one too wide at either
    // end is caught.
    struct Case {
        std::int16_t code;
        bool passes;
    };
    // 56 + 256 has the code of "8" in its low byte only.
    std::vector<Case> cases = {
        {8, true},    {47, false}, {58, false}, {0, false},     {13, false},     {27, false},
        {3, false},   {22, false}, {24, false}, {32, false},    {44, false},     {46, false},
        {43, false},  {45, false}, {65, false}, {101, false},   {-1, false},     {228, false},
        {127, false}, {7, false},  {9, false},  {32767, false}, {-32768, false}, {56 + 256, false},
    };
    for (std::int16_t digit = 48; digit <= 57; ++digit) cases.push_back({digit, true});
    for (const Case& c : cases) {
        // nurZiffern changes its argument in place, so it gets a copy and the table keeps the code
        // to compare with. A refused key comes back as 0, a passed one unchanged.
        std::int16_t k = c.code;
        MainForm::nurZiffern(k);
        EXPECT_EQ(k, c.passes ? c.code : 0) << "code " << c.code;
    }
}

class TimeEntry : public TarvixTest {
protected:
    void SetUp() override { startProgram(); }
};

// Checks that the filter is attached to all six fields, by way of App; the full range of codes is
// covered by the KeyFilter test.
TEST_F(TimeEntry, EveryFieldFiltersItsKeys) {
    for (std::string_view field : {"txtStd", "txtMin", "txtSek", "txtStd2", "txtMin2", "txtSek2"}) {
        const std::size_t r = row(WindowId::Main, field);
        EXPECT_EQ(app.keyPress(WindowId::Main, r, 'a'), 0) << field;
        EXPECT_EQ(app.keyPress(WindowId::Main, r, 13), 0) << field;
        EXPECT_EQ(app.keyPress(WindowId::Main, r, '7'), '7') << field;
        EXPECT_EQ(app.keyPress(WindowId::Main, r, 8), 8) << field;
    }
}

TEST_F(TimeEntry, EnterEscapeAndCtrlVChangeNothingWhileBackspaceWorks) {
    paste("txtSek", "12");
    // These are Enter, Escape, Ctrl+V, Ctrl+C, Ctrl+X, the space and the dot. Each is turned into
    // 0, so no edit takes place and the spinner stays at 12.
    for (std::int16_t code : {13, 27, 22, 3, 24, 32, 46}) typeCode("txtSek", code);
    EXPECT_EQ(text("txtSek"), "12");
    EXPECT_EQ(value("vsSek"), 12);
    // Backspace shortens "12" to "1". That moves the spinner from 12 to 1, and the spinner writes
    // its two-digit text back, hence "01" and not "1".
    typeCode("txtSek", 8);
    EXPECT_EQ(text("txtSek"), "01");
    EXPECT_EQ(value("vsSek"), 1);
}

// --- the field chain ---

enum class Act { Type, TypeOver, Paste, DeleteFirst, ArrowUp, ArrowDown };

// One action on a field and its spinner, with the text and value that must be left. `arg` is the
// text for typing and pasting; the arrows and DeleteFirst do not read it and have nullptr there.
struct FieldCase {
    const char* name;
    const char* field;
    const char* spinner;
    const char* before;  // pasted first to place the pair; nullptr: the text at load
    Act act;
    const char* arg;
    const char* text;
    int value;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldChain : public TarvixTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldChain, EndsWithTheTextAndValueShown) {
    const FieldCase& c = GetParam();
    startProgram();
    // The names of the clock-time fields end in 2. They are disabled after loading and would
    // ignore the action, so their mode is chosen first.
    if (std::string_view(c.field).ends_with('2')) chooseClockTime();
    // nullptr and "" differ here: nullptr leaves the text made at load, while "" empties the field
    // and so brings its spinner to 0.
    if (c.before) paste(c.field, c.before);
    switch (c.act) {
        case Act::Type:
            typeKeys(c.field, c.arg);
            break;
        case Act::TypeOver:
            typeOver(c.field, c.arg);
            break;
        case Act::Paste:
            paste(c.field, c.arg);
            break;
        case Act::DeleteFirst:
            deleteFirst(c.field);
            break;
        case Act::ArrowUp:
            arrow(c.spinner, +1);
            break;
        case Act::ArrowDown:
            arrow(c.spinner, -1);
            break;
    }
    EXPECT_EQ(text(c.field), c.text);
    EXPECT_EQ(value(c.spinner), c.value);
}

// The text sets the spinner, and the spinner writes its own text back only if its value moves. So
// "023" over 23 stays, while "5" followed by "0" makes 50, is limited to 23 and shows "23". "-5"
// in a minute field gives "00" from 7, because the spinner moves, but "0" from 0, because it does
// not. Halves round to the even number: 2.5 to 2, 3.5 to 4. The limit of three characters in
// txtStd acts earlier: "23.5" arrives as "23." and "&HFFFF" as "&HF", which is 15.
const FieldCase kFieldCases[] = {
    // The worked sequences.
    {"MinuteEmptiedThenSevenTyped", "txtMin", "vsMin", "", Act::Type, "7", "07", 7},
    {"HourFiftyIsClampedToTwentyThree", "txtStd", "vsStd", "5", Act::Type, "0", "23", 23},
    {"HourZeroFiveTypedOverTheZeroShowsFive", "txtStd", "vsStd", nullptr, Act::TypeOver, "05", "5", 5},
    {"UpperArrowOfClockSecondAtTwelve", "txtSek2", "vsSek2", "12", Act::ArrowUp, nullptr, "13", 13},
    {"UpperArrowOfMinuteAtTopDoesNothing", "txtMin", "vsMin", "59", Act::ArrowUp, nullptr, "59", 59},
    // Emptying.
    {"EmptiedFieldAtZeroStaysEmpty", "txtSek", "vsSek", nullptr, Act::Paste, "", "", 0},
    {"EmptiedSecondsElsewhereShowDoubleZero", "txtSek", "vsSek", "30", Act::Paste, "", "00", 0},
    {"EmptiedHourElsewhereShowsPlainZero", "txtStd", "vsStd", "7", Act::Paste, "", "0", 0},
    {"EmptiedClockHourElsewhereShowsDoubleZero", "txtStd2", "vsStd2", "7", Act::Paste, "", "00", 0},
    // A number equal to the spinner's value keeps the text as typed.
    {"TripleZeroInClockHourStays", "txtStd2", "vsStd2", "", Act::TypeOver, "000", "000", 0},
    {"ZeroTwentyThreeOverTwentyThreeStays", "txtStd", "vsStd", "23", Act::Paste, "023", "023", 23},
    {"DeletingTheLeadingZeroOfFiveLeavesFive", "txtMin", "vsMin", "05", Act::DeleteFirst, nullptr, "5", 5},
    // Clamps.
    {"NineNineNineInHourBecomesTwentyThree", "txtStd", "vsStd", nullptr, Act::TypeOver, "999", "23", 23},
    {"NineNineNineInClockHourBecomesTwentyThree", "txtStd2", "vsStd2", nullptr, Act::TypeOver, "999", "23", 23},
    {"SixtyInMinuteBecomesFiftyNine", "txtMin", "vsMin", nullptr, Act::Paste, "60", "59", 59},
    {"NinetyNineInSecondBecomesFiftyNine", "txtSek", "vsSek", nullptr, Act::Paste, "99", "59", 59},
    {"SeventyFiveInClockMinuteBecomesFiftyNine", "txtMin2", "vsMin2", nullptr, Act::Paste, "75", "59", 59},
    {"SixtyInClockSecondBecomesFiftyNine", "txtSek2", "vsSek2", nullptr, Act::Paste, "60", "59", 59},
    {"TwentyFourInHourBecomesTwentyThree", "txtStd", "vsStd", nullptr, Act::Paste, "24", "23", 23},
    {"TwentyThreeInHourIsKept", "txtStd", "vsStd", nullptr, Act::Paste, "23", "23", 23},
    // The character limit refuses a third digit before any Change.
    {"ThirdDigitInSecondsIsRefused", "txtSek", "vsSek", "12", Act::Type, "3", "12", 12},
    {"FourthDigitInHourIsRefused", "txtStd", "vsStd", "000", Act::Type, "1", "000", 0},
    // Pasted text passes no filter but the same chain.
    {"MinusFivePastedOverSevenGivesDoubleZero", "txtMin", "vsMin", "07", Act::Paste, "-5", "00", 0},
    {"MinusFivePastedAtZeroGivesZero", "txtMin", "vsMin", nullptr, Act::Paste, "-5", "0", 0},
    {"TwoPointFivePastedRoundsToTwo", "txtStd2", "vsStd2", "07", Act::Paste, "2.5", "02", 2},
    {"ThreePointFivePastedRoundsToFour", "txtStd2", "vsStd2", "07", Act::Paste, "3.5", "04", 4},
    {"OneAPastedGivesOne", "txtStd2", "vsStd2", "07", Act::Paste, "1a", "01", 1},
    {"TwentyThreePointFiveInHourIsTwentyThree", "txtStd", "vsStd", nullptr, Act::Paste, "23.5", "23", 23},
    {"TwentyTwoPointFiveInHourRoundsToTwentyTwo", "txtStd", "vsStd", nullptr, Act::Paste, "22.5", "22", 22},
    {"TwoPointFiveInMinuteLosesItsFiveToTheLimit", "txtMin", "vsMin", "07", Act::Paste, "2.5", "02", 2},
    {"HexFPastedIntoHourIsFifteen", "txtStd", "vsStd", nullptr, Act::Paste, "&HF", "15", 15},
    {"HexFFFFPastedIntoHourIsCutToFifteen", "txtStd", "vsStd", nullptr, Act::Paste, "&HFFFF", "15", 15},
    {"ExponentPastedIntoHourIsTen", "txtStd", "vsStd", nullptr, Act::Paste, "1E1", "10", 10},
    {"BlankThenSevenPastedIntoMinute", "txtMin", "vsMin", nullptr, Act::Paste, " 7", "07", 7},
    {"LettersPastedOverNineGiveZero", "txtSek", "vsSek", "09", Act::Paste, "ab", "00", 0},
    {"MinusOnePastedIntoHourAtFive", "txtStd", "vsStd", "5", Act::Paste, "-1", "0", 0},
    // Spinners write their canonical text.
    {"HourArrowWritesNoLeadingZero", "txtStd", "vsStd", nullptr, Act::ArrowUp, nullptr, "1", 1},
    {"MinuteArrowWritesTwoDigits", "txtMin", "vsMin", nullptr, Act::ArrowUp, nullptr, "01", 1},
    {"ClockHourArrowWritesTwoDigits", "txtStd2", "vsStd2", nullptr, Act::ArrowUp, nullptr, "09", 9},
    {"LowerArrowLowersByOne", "txtSek", "vsSek", "10", Act::ArrowDown, nullptr, "09", 9},
    {"LowerArrowAtBottomLeavesAnEmptyField", "txtSek", "vsSek", "", Act::ArrowDown, nullptr, "", 0},
    {"UpperArrowFromAnEmptyField", "txtSek", "vsSek", "", Act::ArrowUp, nullptr, "01", 1},
    {"HourArrowDownFromTenShowsNine", "txtStd", "vsStd", "10", Act::ArrowDown, nullptr, "9", 9},
};

// The case names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, FieldChain, ::testing::ValuesIn(kFieldCases), [](const auto& info) {
    return std::string(info.param.name);
});

// Goes past both ends on purpose. From 23 one more step up is ignored; 16 steps down lead to 7,
// and of the next ten only seven have an effect before 0 is reached.
TEST_F(TimeEntry, TheHourFieldNeverShowsALeadingZeroOnceItsSpinnerMoved) {
    for (int i = 0; i < 23; ++i) arrow("vsStd", +1);
    EXPECT_EQ(text("txtStd"), "23");
    arrow("vsStd", +1);
    EXPECT_EQ(value("vsStd"), 23);
    for (int i = 0; i < 16; ++i) arrow("vsStd", -1);
    EXPECT_EQ(text("txtStd"), "7");
    for (int i = 0; i < 10; ++i) arrow("vsStd", -1);
    EXPECT_EQ(text("txtStd"), "0");
    EXPECT_EQ(value("vsStd"), 0);
}

TEST_F(TimeEntry, ASpinnerAtItsTopIgnoresTheUpperArrowAndLeavesTheText) {
    // The first paste moves the spinner to 23. The second then finds its number already there and
    // "023" stays; pasted straight over the 0 from loading, it would be rewritten as "23".
    paste("txtStd", "23");
    paste("txtStd", "023");
    arrow("vsStd", +1);
    EXPECT_EQ(text("txtStd"), "023");
    EXPECT_EQ(value("vsStd"), 23);
}

TEST_F(TimeEntry, DisabledPairsIgnoreTheUser) {
    // The clock-time set is disabled in countdown mode.
    paste("txtMin2", "30");
    // In an enabled pair the paste would have left 30 and this arrow 31, so "00" and 0 show that
    // neither had an effect.
    arrow("vsMin2", +1);
    EXPECT_EQ(text("txtMin2"), "00");
    EXPECT_EQ(value("vsMin2"), 0);
}

// The value is the spinner's largest number minus the position: position 16 of the hours is 23 -
// 16 = 7, position 45 of the minutes is 59 - 45 = 14. A position beyond an end counts as that end.
TEST_F(TimeEntry, TheThumbLetGoSetsTheValueThereAndTheFieldFollows) {
    struct Case {
        std::string_view spinner;
        int position;
        std::string_view field, text;
        int value;
    };
    // Position 0 is the upper end, where the largest number stands.
    const std::vector<Case> cases = {
        {"vsStd", 0, "txtStd", "23", 23},
        {"vsStd", 16, "txtStd", "7", 7},
        {"vsStd", 23, "txtStd", "0", 0},
        {"vsMin", 0, "txtMin", "59", 59},
        {"vsMin", 45, "txtMin", "14", 14},
        {"vsSek", 58, "txtSek", "01", 1},
        {"vsSek", -1, "txtSek", "59", 59},  // above the upper end
        {"vsSek", 999, "txtSek", "00", 0},  // below the lower end
    };
    // The cases run one after the other in the same program. Each position differs from where its
    // spinner stands at that point, so that the spinner really moves and writes the field; keep
    // this in mind when adding or reordering cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spinner) + " at " + std::to_string(c.position));
        thumb(c.spinner, c.position);
        EXPECT_EQ(text(c.field), c.text);
        EXPECT_EQ(value(c.spinner), c.value);
    }
}

TEST_F(TimeEntry, AThumbLetGoWhereItStoodLeavesTheTextAsTyped) {
    paste("txtStd", "23");
    paste("txtStd", "023");  // the value stays: the spinner writes nothing
    ASSERT_EQ(value("vsStd"), 23);
    // At 23 the thumb stands at position 0, the upper end. Letting it go there sets the same value
    // again, which writes nothing; otherwise the text would turn into "23".
    thumb("vsStd", mainControl("vsStd").thumbPosition());
    EXPECT_EQ(text("txtStd"), "023");
    // The clock-time set is disabled in countdown mode.
    thumb("vsMin2", 0);
    EXPECT_EQ(text("txtMin2"), "00");
    EXPECT_EQ(value("vsMin2"), 0);
}

// Being disabled stops the events of the user, not the chain itself. The writes here go to the
// controls directly and not through App, and they work in both directions: text to spinner, then
// spinner to text.
TEST_F(TimeEntry, WritesByCodeRunTheChainAlsoForDisabledFields) {
    // Without this the test could pass on enabled fields and prove nothing about disabled ones.
    ASSERT_FALSE(enabled("txtMin2"));
    mainForm().txtMin2.setText("75");
    EXPECT_EQ(text("txtMin2"), "59");
    EXPECT_EQ(value("vsMin2"), 59);
    mainForm().vsSek2.setValue(4);
    EXPECT_EQ(text("txtSek2"), "04");
}

// --- mode switch ---

const std::vector<std::pair<std::string_view, int>> kCountdownSet = {{"txtStd", -1},
                                                                     {"txtMin", -1},
                                                                     {"txtSek", -1},
                                                                     {"vsStd", -1},
                                                                     {"vsMin", -1},
                                                                     {"vsSek", -1},
                                                                     {"lbl3", 0},
                                                                     {"lbl3", 1},
                                                                     {"lbl3", 2}};
// Name and index of each control that is usable only in clock-time mode; -1 marks a control
// outside an array. A new control that follows the mode belongs in this list or in the one above.
const std::vector<std::pair<std::string_view, int>> kClockSet = {
    {"txtStd2", -1}, {"txtMin2", -1}, {"txtSek2", -1}, {"vsStd2", -1}, {"vsMin2", -1}, {"vsSek2", -1}, {"lbl7", -1}};

TEST_F(TimeEntry, OptionsSwitchWhichSetIsUsable) {
    struct Case {
        int option;
        bool countdown;
    };
    // Starts with option 1 because countdown is already chosen at load. The repeated options show
    // that clicking the chosen one again does not toggle anything.
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{0, true}, Case{1, false}, Case{1, false}}) {
        click("opt", c.option);
        SCOPED_TRACE(c.option);
        EXPECT_EQ(mainForm().opt(0).selected(), c.countdown);
        EXPECT_EQ(mainForm().opt(1).selected(), !c.countdown);
        for (const auto& [n, i] : kCountdownSet) EXPECT_EQ(enabled(n, i), c.countdown) << n << i;
        for (const auto& [n, i] : kClockSet) EXPECT_EQ(enabled(n, i), !c.countdown) << n;
        // These stay usable in either mode, and cmd_stop stays disabled because switching the mode
        // starts nothing.
        for (auto n : {"cmbmodus", "cmd_start", "Command1"}) EXPECT_TRUE(enabled(n)) << n;
        EXPECT_FALSE(enabled("cmd_stop"));
    }
}

TEST_F(TimeEntry, EntriesSurviveASwitchToTheOtherModeAndBack) {
    enterTimes("2", "15", "30");
    chooseClockTime();
    // The empty seconds are the sharpest part of this check. The spinner is already at 0 and
    // leaves the field empty, so a switch that rewrote the fields from their spinners would show
    // up as "00" below.
    enterClockTime("21", "45", "");
    chooseCountdown();
    EXPECT_EQ(text("txtStd"), "2");
    EXPECT_EQ(text("txtMin"), "15");
    EXPECT_EQ(text("txtSek"), "30");
    chooseClockTime();
    EXPECT_EQ(text("txtStd2"), "21");
    EXPECT_EQ(text("txtMin2"), "45");
    EXPECT_EQ(text("txtSek2"), "");
    EXPECT_EQ(value("vsSek2"), 0);
}

// --- presets ---

struct PresetCase {
    // The local hour at which the program starts, then the text and the spinner value expected for
    // the clock hour.
    int hour;
    const char* text;
    int value;
};

void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << c.hour << " o'clock";
}

class Presets : public TarvixTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(Presets, ClockHourIsTheNextFullHour) {
    // Has to come before startProgram, because the preset is taken from the clock when main loads.
    // At 47 minutes past, the 800 ms of the splash do not reach the next hour, and a preset
    // rounded to the nearest hour would give the same result as the next full one.
    fake.setLocalTime({2026, 12, 18, GetParam().hour, 47, 12});
    startProgram();
    EXPECT_EQ(text("txtStd2"), GetParam().text);
    EXPECT_EQ(value("vsStd2"), GetParam().value);
    EXPECT_EQ(text("txtMin2"), "00");
    EXPECT_EQ(text("txtSek2"), "00");
    // The program opens in countdown mode, so the clock hour is preset although its field is still
    // disabled.
    EXPECT_FALSE(enabled("txtStd2"));
    EXPECT_EQ(text("cmbmodus"), "Herunterfahren");
    EXPECT_EQ(mainForm().cmbmodus.listIndex(), 0);
    EXPECT_EQ(text("txtStd"), "0");
    EXPECT_EQ(text("txtMin"), "00");
    EXPECT_EQ(text("txtSek"), "00");
    EXPECT_TRUE(mainForm().opt(0).selected());
}

// The hours 22, 23 and 0 surround midnight: 23 has to wrap to 0 and show "00", not 24. The hour 8
// checks the leading zero of "09".
INSTANTIATE_TEST_SUITE_P(Hours,
                         Presets,
                         ::testing::Values(PresetCase{22, "23", 23},
                                           PresetCase{23, "00", 0},
                                           PresetCase{0, "01", 1},
                                           PresetCase{8, "09", 9},
                                           PresetCase{12, "13", 13}),
                         [](const auto& info) { return "At" + std::to_string(info.param.hour); });

TEST_F(TimeEntry, PresetsAreMadeOnceAndDoNotFollowTheClock) {
    // Three hours pass after loading. The preset "08" belongs to a start between 7 and 8 o'clock;
    // a field that followed the clock would now show "11".
    fake.advance(3 * 3600 * 1000);
    EXPECT_EQ(text("txtStd2"), "08");
}

}  // namespace
}  // namespace tarvix::test
