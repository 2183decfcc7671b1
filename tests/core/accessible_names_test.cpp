// What a screen reader is told: every control's name and role from the one
// table both programs read, the number a spinner stands for, and which moments
// of a run the status line announces.
#include <string>

#include "accessible_names.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

// Checks what assistive technology learns about the controls: name, role, description, a spinner's
// value and the announcements of the status line. The fixture opens both windows, since names are
// read from live forms, and finds a control's row by its name and index. One test works on the
// static tables alone and needs no running program. The countdown tests advance simulated time
// with runFor and compare announcement counts with one taken beforehand, so the order of starts,
// ticks and stops matters in them.
class Accessible : public TarvixTest {
protected:
    void SetUp() override {
        startProgram();
        click("Command1");
    }
    // An index of -1 means that the control is not an element of an array; 0 and up pick the
    // element. The form is dereferenced, so the window must be loaded.
    std::string nameOf(WindowId id, std::string_view control, int index = -1) {
        return accessibleName(*app.form(id), row(id, control, index));
    }
    // A running total: tests note it first and then check by how much it grew, so that
    // announcements made earlier do not count.
    unsigned news() { return mainForm().Label5.announceCount(); }
};

TEST_F(Accessible, EveryControlOfBothWindowsHasTheNameAScreenReaderReads) {
    struct Case {
        WindowId window;
        const char* control;
        int index;
        std::string name;
        Role role;
    };
    const Case cases[] = {
        {WindowId::Main, "Label1", -1, ".: Tarvix :.", Role::Label},
        {WindowId::Main, "Command1", -1, "Info", Role::PushButton},
        {WindowId::Main, "Label6", -1, "V." TARVIX_TEST_PROJECT_VERSION, Role::Label},
        {WindowId::Main, "Frame1", -1, "Einstellungen:", Role::Grouping},
        {WindowId::Main, "lbl3", 0, "Stunden:", Role::Label},
        {WindowId::Main, "opt", 0, "In:", Role::RadioButton},
        {WindowId::Main, "txtStd", -1, "In: Stunden", Role::Text},
        {WindowId::Main, "vsStd", -1, "In: Stunden", Role::SpinButton},
        {WindowId::Main, "txtMin", -1, "In: Minuten", Role::Text},
        {WindowId::Main, "vsMin", -1, "In: Minuten", Role::SpinButton},
        {WindowId::Main, "txtSek", -1, "In: Sekunden", Role::Text},
        {WindowId::Main, "vsSek", -1, "In: Sekunden", Role::SpinButton},
        {WindowId::Main, "opt", 1, "Um:", Role::RadioButton},
        {WindowId::Main, "txtStd2", -1, "Um: Stunden", Role::Text},
        {WindowId::Main, "vsStd2", -1, "Um: Stunden", Role::SpinButton},
        {WindowId::Main, "txtMin2", -1, "Um: Minuten", Role::Text},
        {WindowId::Main, "vsMin2", -1, "Um: Minuten", Role::SpinButton},
        {WindowId::Main, "txtSek2", -1, "Um: Sekunden", Role::Text},
        {WindowId::Main, "vsSek2", -1, "Um: Sekunden", Role::SpinButton},
        {WindowId::Main, "lbl7", -1, "Uhr", Role::Label},
        {WindowId::Main, "Frame2", -1, "Modus:", Role::Grouping},
        {WindowId::Main, "cmbmodus", -1, "Modus", Role::ComboBox},
        {WindowId::Main, "Frame3", -1, "Status:", Role::Grouping},
        {WindowId::Main, "Label5", -1, "Tarvix ist bereit", Role::Label},
        {WindowId::Main, "cmd_start", -1, "Starten", Role::PushButton},
        {WindowId::Main, "Line1", -1, "", Role::Separator},
        {WindowId::About, "picIcon", -1, "Logo", Role::Graphic},
        {WindowId::About, "cmdOK", -1, "OK", Role::PushButton},
        {WindowId::About, "cmdSysInfo", -1, "Systeminfo...", Role::PushButton},
        {WindowId::About, "Frame1", -1, "Entwickelt von:", Role::Grouping},
        {WindowId::About, "lblVersion", -1, "Version " TARVIX_TEST_PROJECT_VERSION, Role::Label},
    };
    for (const Case& c : cases) {
        // The index is added for array elements only, so a failure reads "opt1" but "txtStd".
        SCOPED_TRACE(c.control + std::string(c.index >= 0 ? std::to_string(c.index) : ""));
        EXPECT_EQ(nameOf(c.window, c.control, c.index), c.name);
        // The role comes from the control's kind in the static specification, not from the live
        // form.
        EXPECT_EQ(accessibleRole(windowSpec(c.window).controls[row(c.window, c.control, c.index)].kind), c.role);
    }
}

TEST(AccessibleTable, NamesEveryControlThatShowsNoNameOfItsOwnAndOnlyControlsThatExist) {
    for (WindowId id : kWindowIds) {
        const WindowSpec& ws = windowSpec(id);
        for (std::size_t row = 0; row < ws.controls.size(); ++row) {
            const ControlSpec& c = ws.controls[row];
            SCOPED_TRACE(std::string(ws.name) + "." + std::string(c.name));
            // These kinds have no caption that could serve as a name, so the table must supply
            // one.
            const bool showsNoName = c.kind == Kind::TextBox || c.kind == Kind::ComboBox || c.kind == Kind::Spinner ||
                                     c.kind == Kind::PictureBox;
            // Reads as an implication: a control that shows no name must have a fixed one; the
            // others may go without.
            EXPECT_TRUE(!showsNoName || !fixedAccessibleName(ws, row).empty());
            // An entry that refers to a field must belong to a spinner, and the field must be a
            // text box of the same window, whose number the spinner reports.
            if (const AccessibleSpec* a = accessibleSpec(ws, row); a && !a->field.empty()) {
                EXPECT_EQ(c.kind, Kind::Spinner);
                EXPECT_EQ(ws.find(a->field)->kind, Kind::TextBox);
            }
        }
    }
    // Only the status line is a live region.
    const WindowSpec& main = mainWindow();
    for (std::size_t row = 0; row < main.controls.size(); ++row) {
        // Compares both ways: Label5 must be announced, and every other row must not be.
        EXPECT_EQ(announcesChanges(main, row), main.controls[row].name == "Label5") << main.controls[row].name;
    }
}

TEST_F(Accessible, TheStatusLinesNameIsItsTextOfTheMoment) {
    // Right after the start the line still shows the starting text; the first tick, 1000 ms later,
    // takes the 5 seconds to 4.
    enterTimes("0", "00", "05");
    click("cmd_start");
    EXPECT_EQ(nameOf(WindowId::Main, "Label5"), "Aktion wird gestartet");
    runFor(1000);
    EXPECT_EQ(nameOf(WindowId::Main, "Label5"), "Countdown: 00:00:04");
}

TEST_F(Accessible, StoppenCarriesTheStatusLineAsItsDescriptionAndNoOtherControlHasOne) {
    // A lambda, so that each call reads the description afresh as the status line changes.
    const auto description = [&] { return accessibleDescription(mainForm(), row(WindowId::Main, "cmd_stop")); };
    EXPECT_EQ(description(), "Tarvix ist bereit");
    enterTimes("0", "01", "05");
    click("cmd_start");
    // One minute and five seconds are 65 s; 15 s later 50 are left.
    runFor(15000);
    EXPECT_EQ(description(), "Countdown: 00:00:50");
    click("cmd_stop");
    EXPECT_EQ(description(), "Aktion gestoppt.");
    for (WindowId id : {WindowId::Main, WindowId::About}) {
        const Form& form = *app.form(id);
        for (std::size_t r = 0; r < form.controlCount(); ++r) {
            if (form.spec().controls[r].name == "cmd_stop") continue;
            EXPECT_EQ(accessibleDescription(form, r), "") << r;
        }
    }
}

TEST_F(Accessible, ASpinnerReportsItsFieldsNumberNotItsScrollPosition) {
    struct Case {
        const char *field, *spinner, *typed;
        int number, maximum;
    };
    // The text is read as a number: "07" gives 7, and an empty field counts as 0.
    const Case cases[] = {
        {"txtStd", "vsStd", "0", 0, 23},
        {"txtMin", "vsMin", "07", 7, 59},
        {"txtSek", "vsSek", "59", 59, 59},
        {"txtStd", "vsStd", "99", 23, 23},  // clamped as the field is
        {"txtMin", "vsMin", "", 0, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        paste(c.field, c.typed);
        const auto v = accessibleValue(mainForm(), row(WindowId::Main, c.spinner));
        // Has to be an ASSERT, since the lines below dereference the value.
        ASSERT_TRUE(v);
        EXPECT_EQ(v->current, c.number);
        EXPECT_EQ(v->minimum, 0);
        EXPECT_EQ(v->maximum, c.maximum);
        // Setting that number through the thumb gives the spinner the same number.
        const ControlSpec& spec = mainControl(c.spinner).spec();
        EXPECT_EQ(thumbForNumber(spec, c.number), mainControl(c.spinner).thumbPosition());
    }
    // A text box has no value of this sort, and numbers outside a spinner's range, 24 for the
    // hours or -1 for the minutes, have no thumb position.
    EXPECT_FALSE(accessibleValue(mainForm(), row(WindowId::Main, "txtStd")));
    EXPECT_FALSE(thumbForNumber(mainControl("vsStd").spec(), 24));
    EXPECT_FALSE(thumbForNumber(mainControl("vsMin").spec(), -1));
}

TEST_F(Accessible, ACountdownIsAnnouncedAtItsStartItsStopAndWhenItFiresButNotEverySecond) {
    enterTimes("0", "00", "03");
    const unsigned before = news();
    click("cmd_start");
    EXPECT_EQ(news(), before + 1);
    // Two ticks change the text from 3 seconds to 1 without an announcement.
    runFor(2000);
    EXPECT_EQ(status(), "Countdown: 00:00:01");
    EXPECT_EQ(news(), before + 1);
    click("cmd_stop");
    EXPECT_EQ(news(), before + 2);

    click("cmd_start");
    EXPECT_EQ(news(), before + 3);
    // Three ticks take the countdown to zero but do not fire it yet; the action comes with the
    // next tick, which leaves room to set the refusal first.
    runFor(3000);
    EXPECT_EQ(news(), before + 3);
    // The action that cannot start keeps the window open behind its box.
    fake.performAnswer = Performed::Refused;
    unsigned whileBoxOpen = 0;
    // The count is taken inside the callback, while the box is still open, so it shows that the
    // announcement came before the box was dismissed.
    whileMessageBoxOpen([&](const std::string&) { whileBoxOpen = news(); });
    runFor(1000);
    EXPECT_EQ(whileBoxOpen, before + 4);
}

TEST_F(Accessible, AClockTimeIsAnnouncedWhenItsTargetFirstShowsAndWhenItStops) {
    chooseClockTime();
    enterClockTime("9", "00", "00");
    const unsigned before = news();
    click("cmd_start");
    // Nothing in the status line has changed yet.
    EXPECT_EQ(news(), before);
    // The first tick puts the target into the status line, and that is the one announcement; the 5
    // seconds after it add none.
    runFor(1000);
    EXPECT_EQ(news(), before + 1);
    runFor(5000);
    EXPECT_EQ(news(), before + 1);
    click("cmd_stop");
    EXPECT_EQ(news(), before + 2);
    // A stop before the first tick is news too, though the text stays.
    click("cmd_start");
    click("cmd_stop");
    // The count stood at 2 above the start. This start adds nothing, as no tick has followed it,
    // so the third announcement comes from the stop alone.
    EXPECT_EQ(news(), before + 3);
}

}  // namespace
}  // namespace tarvix::test
