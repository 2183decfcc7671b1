// The event rules the windows' handlers rely on, on single controls.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control.hpp"
#include "layout.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix {
namespace {

using test::WindowCode;

// Finds a control's row in the main window's layout, so the tests start from the real initial
// state. The result is dereferenced at once, so the name must exist in the layout.
const ControlSpec& layoutRow(std::string_view name) {
    return *mainWindow().find(name);
}

// Counts the runs of Change over two routes, a write by code and an edit by the user. Both compare
// the text, not the number it stands for: "07" after "07" is silent, while "7" after "07" is a
// change.
TEST(ControlRules, AWriteByCodeRunsChangeOnlyWhenTheTextChanges) {
    Control field(layoutRow("txtMin"));
    int changes = 0;
    WindowCode::onChange(field, [&] { ++changes; });
    field.setText("00");  // the text it already has
    EXPECT_EQ(changes, 0);
    field.setText("07");
    EXPECT_EQ(changes, 1);
    field.edited("07");
    EXPECT_EQ(changes, 1);
    field.edited("7");
    EXPECT_EQ(changes, 2);
}

// The handler corrects the text from inside its own event. The outer run sees "99" and writes
// "59", which starts an inner run at once, before the first setText has returned.
TEST(ControlRules, ChangeRunsNestedInsideTheWriteAndSeesTheNewText) {
    Control field(layoutRow("txtSek"));
    std::vector<std::string> seen;
    WindowCode::onChange(field, [&] {
        // Recorded before the nested write. If it came after, the outer run would read the
        // corrected text and the list would be "59", "59".
        seen.push_back(field.text());
        // The condition ends the recursion: the inner run finds "59" and writes nothing more.
        if (field.text() == "99") field.setText("59");
    });
    field.setText("99");
    EXPECT_EQ(seen, (std::vector<std::string>{"99", "59"}));
    EXPECT_EQ(field.text(), "59");
}

// Being disabled does not keep code from setting the value or Change from running. The hours go
// from 0 to 23, so 24 and -1 throw, and a refused value leaves both the value and the count as
// they were.
TEST(ControlRules, ASpinnerRunsChangeOnlyForANewValueWithinItsRange) {
    Control spinner(layoutRow("vsStd2"));  // disabled at creation
    ASSERT_FALSE(spinner.enabled());
    int changes = 0;
    WindowCode::onChange(spinner, [&] { ++changes; });
    spinner.setValue(0);
    EXPECT_EQ(changes, 0);
    spinner.setValue(23);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(spinner.setValue(24), std::out_of_range);
    EXPECT_THROW(spinner.setValue(-1), std::out_of_range);
    EXPECT_EQ(spinner.value(), 23);
    EXPECT_EQ(changes, 1);
}

// The arrows stop at the ends silently, unlike setValue, which throws outside the range.
TEST(ControlRules, TheUpperArrowRaisesTheValueAndStopsAtEitherEnd) {
    Control spinner(layoutRow("vsMin"));
    int changes = 0;
    WindowCode::onChange(spinner, [&] { ++changes; });
    spinner.spin(SpinAction::LowerArrow);
    EXPECT_EQ(spinner.value(), 0);
    EXPECT_EQ(changes, 0);
    // Seventy steps from 0 reach 59 after 59 changes; the remaining eleven find the value at its
    // end and run no Change.
    for (int i = 0; i < 70; ++i) spinner.spin(SpinAction::UpperArrow);
    EXPECT_EQ(spinner.value(), 59);
    EXPECT_EQ(changes, 59);
    spinner.spin(SpinAction::LowerArrow);
    EXPECT_EQ(spinner.value(), 58);
}

// The scroll bar counts from its upper arrow, where the larger number stands.
TEST(ControlRules, TheThumbStandsAtZeroForTheLargestValueAndSetsTheValueWhereItIsLetGo) {
    struct Case {
        std::string_view spinner;
        // The position counts downwards from the top, so value and position add up to the largest
        // value: let go at 16 on the hours, the value is 23 - 16 = 7.
        int letGoAt, value, position;
    };
    // The last two rows let go outside the bar. The position is first brought to the nearer end,
    // -3 to 0 and 400 to 59, and then turned into the values 59 and 0.
    const std::vector<Case> cases = {
        {"vsStd", 0, 23, 0},
        {"vsStd", 23, 0, 23},
        {"vsStd", 16, 7, 16},
        {"vsSek", 1, 58, 1},
        {"vsSek", 59, 0, 59},
        {"vsSek", -3, 59, 0},   // beyond the upper end
        {"vsSek", 400, 0, 59},  // beyond the lower end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spinner) + " at " + std::to_string(c.letGoAt));
        // A new control for each row, so no row starts from the value the one before it left.
        Control spinner(layoutRow(c.spinner));
        EXPECT_EQ(spinner.thumbRange(), layoutRow(c.spinner).valueAtTop);
        spinner.spin(SpinAction::Thumb, c.letGoAt);
        EXPECT_EQ(spinner.value(), c.value);
        EXPECT_EQ(spinner.thumbPosition(), c.position);
    }
}

// At value 0 the thumb stands at 59, the lower end, and letting go there gives 0 again. Position
// 30 then gives 59 - 30 = 29.
TEST(ControlRules, AThumbLetGoWhereItStoodRunsNoChange) {
    Control spinner(layoutRow("vsMin"));
    int changes = 0;
    WindowCode::onChange(spinner, [&] { ++changes; });
    spinner.spin(SpinAction::Thumb, spinner.thumbPosition());
    EXPECT_EQ(changes, 0);
    spinner.spin(SpinAction::Thumb, 30);
    EXPECT_EQ(spinner.value(), 29);
    EXPECT_EQ(changes, 1);
}

// Texts must match an entry exactly, and a refused one keeps the present choice without an
// exception. An index past the end is ignored as well. The choice can be cleared through index -1,
// but not by writing an empty text.
TEST(ControlRules, TheModeListTakesOnlyItsOwnEntries) {
    Control list(layoutRow("cmbmodus"));
    EXPECT_EQ(list.text(), "");
    EXPECT_EQ(list.listIndex(), -1);
    list.setText("Neustart");
    EXPECT_EQ(list.text(), "Neustart");
    EXPECT_EQ(list.listIndex(), 1);
    for (const char* refused : {"neustart", "Neustart ", "Reboot", ""}) {
        list.setText(refused);
        EXPECT_EQ(list.text(), "Neustart") << refused;
    }
    list.setListIndex(6);
    EXPECT_EQ(list.listIndex(), 1);
    list.setListIndex(-1);
    EXPECT_EQ(list.text(), "");
}

// armCount grows by one at each fresh start and is what a shell compares to notice one. Stopping
// does not count.
TEST(ControlRules, ATimerStartsAfreshWhenEnabledFromStoppedOrGivenAnIntervalWhileRunning) {
    Control timer(layoutRow("Timer1"));
    // Read first and used as the base, so the test does not depend on the count a new control
    // begins with.
    const unsigned armed = timer.armCount();
    timer.setInterval(1000);  // stopped: nothing starts
    EXPECT_EQ(timer.armCount(), armed);
    timer.setEnabled(true);
    EXPECT_EQ(timer.armCount(), armed + 1);
    timer.setEnabled(true);  // already running: keeps counting
    EXPECT_EQ(timer.armCount(), armed + 1);
    // The interval is 1000 already, yet the running timer begins its span again: giving an
    // interval restarts it even when the number is the same.
    timer.setInterval(1000);
    EXPECT_EQ(timer.armCount(), armed + 2);
    timer.setEnabled(false);
    timer.setEnabled(true);
    EXPECT_EQ(timer.armCount(), armed + 3);
}

// A timer its layout enables begins with a count of 1, one that is disabled with 0. Without that
// first count, a start made at creation could not be told from none.
TEST(ControlRules, ATimerEnabledAtCreationIsAlreadyStarted) {
    Control splash(startWindow().controls[0]);
    EXPECT_EQ(splash.armCount(), 1u);
    EXPECT_EQ(Control(layoutRow("tblink")).armCount(), 0u);
}

// A shell's real timer follows the control: it runs while the control is
// enabled with an interval, and starts afresh whenever the core started it
// afresh, also when that happened twice between two looks.
TEST(TimerFollower, RunsWhileEnabledAndStartsAfreshWhenTheCoreDid) {
    using S = TimerFollower::Step;
    // A timer built by hand, disabled but with an interval, so that the first look has nothing to
    // start.
    const ControlSpec spec{.name = "t", .kind = Kind::Timer, .enabled = false, .interval = 500};
    Control c(spec);
    TimerFollower f;
    EXPECT_EQ(f.follow(c), S::Keep);
    c.setEnabled(true);
    EXPECT_EQ(f.follow(c), S::Start);
    EXPECT_EQ(f.follow(c), S::Keep);
    c.setInterval(1000);
    EXPECT_EQ(f.follow(c), S::Start);
    // Between two looks the control goes off and on again and is enabled both times. Only the
    // higher arm count reveals the new start, so the follower answers Start and not Keep.
    c.setEnabled(false);
    c.setEnabled(true);
    EXPECT_EQ(f.follow(c), S::Start);
    c.setEnabled(false);
    EXPECT_EQ(f.follow(c), S::Stop);
    EXPECT_EQ(f.follow(c), S::Keep);
    // An interval of 0 means the timer does not run even though it is enabled, so a follower that
    // had stopped has nothing to do.
    c.setInterval(0);
    c.setEnabled(true);
    EXPECT_EQ(f.follow(c), S::Keep);
}

}  // namespace
}  // namespace tarvix

namespace tarvix {
namespace {

// A shell brings a widget in line only when its form's log noted the
// control's row: every write that changes what the control shows is noted,
// and an equal write is not.
TEST(ControlChanges, MoveWithEveryChangeOfStateAndOnlyThen) {
    struct Case {
        const char* name;
        std::function<void(Control&)> write;
        bool changes;
    };
    // The writes for one control run in order on the same control, and later ones build on earlier
    // ones: "underline again" is an equal write only because "underline" came before it.
    // Reordering them changes what is expected.
    const std::vector<std::pair<const char*, std::vector<Case>>> table = {
        {"Label5",
         {{"same colour", [](Control& c) { c.setForeColor(kStatusRed); }, false},
          {"other colour", [](Control& c) { c.setForeColor(kStatusBrown); }, true},
          {"same caption", [](Control& c) { c.setText("Tarvix ist bereit"); }, false},
          {"other caption", [](Control& c) { c.setText("Aktion gestoppt."); }, true},
          {"underline", [](Control& c) { c.setUnderline(true); }, true},
          {"underline again", [](Control& c) { c.setUnderline(true); }, false},
          {"disabled", [](Control& c) { c.setEnabled(false); }, true},
          {"disabled again", [](Control& c) { c.setEnabled(false); }, false}}},
        {"vsMin",
         {{"same value", [](Control& c) { c.setValue(0); }, false},
          {"other value", [](Control& c) { c.setValue(5); }, true}}},
        {"cmbmodus",
         {{"an entry", [](Control& c) { c.setListIndex(1); }, true},
          {"the same entry", [](Control& c) { c.setListIndex(1); }, false}}},
        {"opt",
         {{"selected as it was", [](Control& c) { c.setSelected(c.selected()); }, false},
          {"selection turned", [](Control& c) { c.setSelected(!c.selected()); }, true}}},
        {"tblink",
         {{"started", [](Control& c) { c.setEnabled(true); }, true},
          {"interval", [](Control& c) { c.setInterval(500); }, true}}},
    };
    test::FakePlatform fake;
    App app{fake};
    for (const auto& [name, cases] : table) {
        // A new form for each control brings back the layout's initial state and a log of its own.
        Form form(app, mainWindow());
        // "opt" is addressed with an index, here its first element; -1 stands for a control
        // without one. The string_view makes this compare characters, not pointers.
        const int index = std::string_view(name) == "opt" ? 0 : -1;
        Control& c = form.control(name, index);
        const std::size_t row = mainWindow().rowOf(name, index);
        for (const Case& k : cases) {
            // The count before the write marks the place in the log from which since() reports, so
            // notes from earlier cases stay out.
            const std::uint64_t before = form.changeLog().count();
            k.write(c);
            std::vector<std::size_t> noted;
            form.changeLog().since(before, [&noted](std::size_t r) { noted.push_back(r); });
            // Only whether something was noted matters here, not how often: one write may note its
            // row more than once.
            EXPECT_EQ(!noted.empty(), k.changes) << name << ": " << k.name;
            for (std::size_t r : noted) EXPECT_EQ(r, row) << name << ": " << k.name << ", under its own row";
        }
    }
}

}  // namespace
}  // namespace tarvix
