// The event rules the windows' handlers rely on, on single controls.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control.hpp"
#include "layout.hpp"

namespace tarvix {
namespace {

const ControlSpec& layoutRow(std::string_view name) {
    return *mainWindow().find(name);
}

TEST(ControlRules, AWriteByCodeRunsChangeOnlyWhenTheTextChanges) {
    Control field(layoutRow("txtMin"));
    int changes = 0;
    field.onChange = [&] { ++changes; };
    field.setText("00");  // the text it already has
    EXPECT_EQ(changes, 0);
    field.setText("07");
    EXPECT_EQ(changes, 1);
    field.edited("07");
    EXPECT_EQ(changes, 1);
    field.edited("7");
    EXPECT_EQ(changes, 2);
}

TEST(ControlRules, ChangeRunsNestedInsideTheWriteAndSeesTheNewText) {
    Control field(layoutRow("txtSek"));
    std::vector<std::string> seen;
    field.onChange = [&] {
        seen.push_back(field.text());
        if (field.text() == "99") field.setText("59");
    };
    field.setText("99");
    EXPECT_EQ(seen, (std::vector<std::string>{"99", "59"}));
    EXPECT_EQ(field.text(), "59");
}

TEST(ControlRules, ASpinnerRunsChangeOnlyForANewValueWithinItsRange) {
    Control spinner(layoutRow("vsStd2"));  // disabled at creation
    ASSERT_FALSE(spinner.enabled());
    int changes = 0;
    spinner.onChange = [&] { ++changes; };
    spinner.setValue(0);
    EXPECT_EQ(changes, 0);
    spinner.setValue(23);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(spinner.setValue(24), std::out_of_range);
    EXPECT_THROW(spinner.setValue(-1), std::out_of_range);
    EXPECT_EQ(spinner.value(), 23);
    EXPECT_EQ(changes, 1);
}

TEST(ControlRules, TheUpperArrowRaisesTheValueAndStopsAtEitherEnd) {
    Control spinner(layoutRow("vsMin"));
    int changes = 0;
    spinner.onChange = [&] { ++changes; };
    spinner.step(-1);
    EXPECT_EQ(spinner.value(), 0);
    EXPECT_EQ(changes, 0);
    for (int i = 0; i < 70; ++i) spinner.step(+1);
    EXPECT_EQ(spinner.value(), 59);
    EXPECT_EQ(changes, 59);
    spinner.step(-1);
    EXPECT_EQ(spinner.value(), 58);
}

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

TEST(ControlRules, ATimerStartsAfreshWhenEnabledFromStoppedOrGivenAnIntervalWhileRunning) {
    Control timer(layoutRow("Timer1"));
    const unsigned armed = timer.armCount();
    timer.setInterval(1000);  // stopped: nothing starts
    EXPECT_EQ(timer.armCount(), armed);
    timer.setEnabled(true);
    EXPECT_EQ(timer.armCount(), armed + 1);
    timer.setEnabled(true);  // already running: keeps counting
    EXPECT_EQ(timer.armCount(), armed + 1);
    timer.setInterval(1000);
    EXPECT_EQ(timer.armCount(), armed + 2);
    timer.setEnabled(false);
    timer.setEnabled(true);
    EXPECT_EQ(timer.armCount(), armed + 3);
}

TEST(ControlRules, ATimerEnabledAtCreationIsAlreadyStarted) {
    Control splash(startWindow().controls[0]);
    EXPECT_EQ(splash.armCount(), 1u);
    EXPECT_EQ(Control(layoutRow("tblink")).armCount(), 0u);
}

}  // namespace
}  // namespace tarvix
