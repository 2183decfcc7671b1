#include "main_form.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "app.hpp"
#include "number.hpp"
#include "power.hpp"

namespace tarvix {
namespace {

int wholeNumber(const Control& field) {
    return roundHalfEven(leadingNumber(field.text()));
}

// ASCII digits only; the empty text too, which reads as 0.
bool plainDigits(std::string_view t) {
    return std::ranges::all_of(t, [](char c) { return c >= '0' && c <= '9'; });
}

// What the run leaves to the user in each of its states. The time fields and
// their labels are usable where the setup is, those of the chosen mode only.
struct Shown {
    bool start;   // "Starten"
    bool stop;    // "Stoppen"
    bool setup;   // the option buttons, the mode list, the time fields
    bool blinks;  // the status line blinks; at rest it stands red
};
constexpr Shown kShown[] = {
    /* AtRest   */ {.start = true, .stop = false, .setup = true, .blinks = false},
    /* Asking   */ {.start = false, .stop = true, .setup = false, .blinks = true},
    /* Counting */ {.start = false, .stop = true, .setup = false, .blinks = true},
    /* Holding  */ {.start = false, .stop = true, .setup = false, .blinks = true},
    /* Firing   */ {.start = false, .stop = false, .setup = false, .blinks = true},
};
static_assert(std::size(kShown) == static_cast<std::size_t>(Run::State::Firing) + 1);

}  // namespace

MainForm::MainForm(App& app) : Form(app, mainWindow()) {
    onClick(cmd_start, [this] { cmd_start_Click(); });
    onClick(cmd_stop, [this] { cmd_stop_Click(); });
    onClick(Command1, [this] { Command1_Click(); });
    onClick(opt(0), [this] { opt_Click(0); });
    onClick(opt(1), [this] { opt_Click(1); });
    onTimer(Timer1, [this] { Timer1_Timer(); });
    onTimer(tblink, [this] { tblink_Timer(); });
    onTimer(tblink2, [this] { tblink2_Timer(); });

    for (std::size_t i = 0; i < pairs_.size(); ++i)
        pairs_[i] = {&control(kTimeFields[i].field), &control(kTimeFields[i].spinner), kTimeFields[i].plain};
    for (const Pair& p : pairs_) {
        onKeyPress(*p.field, [](std::int16_t& k) { nurZiffern(k); });
        onChange(*p.field, [this, &p] { fieldChange(p); });
        onChange(*p.spinner, [this, &p] { spinnerChange(p); });
    }

    std::size_t n = 0;
    for (const TimeField& t : kTimeFields)
        for (const char* name : {t.field, t.spinner})
            shows_[n++] = {&control(name), t.clockTime ? Part::ClockTime : Part::CountdownTime};
    for (int i = 0; i < 3; ++i) shows_[n++] = {&lbl3(i), Part::CountdownTime};
    shows_[n++] = {&lbl7, Part::ClockTime};
    for (Control* c : {&opt(0), &opt(1), &cmbmodus}) shows_[n++] = {c, Part::Setup};
    shows_[n++] = {&cmd_start, Part::Start};
    shows_[n++] = {&cmd_stop, Part::Stop};
}

void MainForm::showRun() {
    const Shown& s = kShown[static_cast<std::size_t>(run_.state())];
    const bool countdown = countdownMode();
    for (const Shows& c : shows_) {
        bool on = false;
        switch (c.part) {
            case Part::Start:
                on = s.start;
                break;
            case Part::Stop:
                on = s.stop;
                break;
            case Part::Setup:
                on = s.setup;
                break;
            case Part::CountdownTime:
                on = s.setup && countdown;
                break;
            case Part::ClockTime:
                on = s.setup && !countdown;
                break;
        }
        c.control->setEnabled(on);
    }
    if (!s.blinks) {
        Label5.setForeColor(kStatusRed);
        tblink.setEnabled(false);
        tblink2.setEnabled(false);
    } else if (!tblink.enabled() && !tblink2.enabled()) {
        tblink.setEnabled(true);
    }
}

std::string MainForm::canonical(const Pair& p) {
    const int v = p.spinner->value();
    return p.plain ? std::to_string(v) : twoDigits(v);
}

void MainForm::nurZiffern(std::int16_t& KeyAscii) {
    if (KeyAscii == 8 || (KeyAscii >= 48 && KeyAscii <= 57)) return;
    KeyAscii = 0;
}

// Every step reads the text afresh: a write of an earlier step has already run
// the whole handling again, nested, and may have changed it.
void MainForm::fieldChange(const Pair& p) {
    Control& field = *p.field;
    Control& spinner = *p.spinner;
    const int highest = spinner.spec().highestValue();
    if (leadingNumber(field.text()) > highest) field.setText(std::to_string(highest));
    const int lowest = spinner.spec().lowestValue();
    if (leadingNumber(field.text()) < lowest) field.setText(std::to_string(lowest));
    spinner.setValue(wholeNumber(field));
    // A text that is not plain digits ("2.5", "-0", full-width digits) would
    // show one number while the run uses another.
    if (!plainDigits(field.text())) field.setText(canonical(p));
}

// While the user types into the focused field, the digits stand as typed, so
// that a second one can follow; the field gets the spinner's text when the
// focus leaves it or the run starts.
void MainForm::spinnerChange(const Pair& p) {
    if (hasFocus(*p.field) && p.field->changingByUser()) return;
    p.field->setText(canonical(p));
}

void MainForm::focusLeft(Control& c) {
    writeSpinnerText(c);
}

void MainForm::writeSpinnerText(Control& c) {
    for (const Pair& p : pairs_)
        if (p.field == &c) p.field->setText(canonical(p));
}

void MainForm::load() {
    cmbmodus.setText(std::string(kPowerModes.front()));  // shutting down
    const int h = app_.platform().localNow().hour;
    if (h == 23) return;  // "00" already is the next full hour
    txtStd2.setText(std::to_string(h + 1));
}

void MainForm::opt_Click(int /*Index*/) {
    showRun();
}

void MainForm::cmd_start_Click() {
    // Enter or an access key starts with the focus still in a field: the run
    // uses its number, and the field shows it as the spinner writes it.
    if (const auto row = focusedRow()) writeSpinnerText(control(*row));
    run_.ask();
    showRun();

    if (cmbmodus.text().empty()) {
        app_.messageBox(WindowId::Main, "Bitte wählen Sie einen Modus aus!");
        cmd_stop.press();
        return;
    }
    if (!app_.possibleHere(cmbmodus.text())) {
        cmd_stop.press();
        return;
    }
    // The platform's answer may take a moment, in which the user may have
    // stopped the run or closed the window.
    if (run_.state() != Run::State::Asking || app_.main() != this) return;
    app_.keepAwake(true);

    run_.woke = false;
    run_.lastLookMs = app_.platform().monotonicMs();
    run_.lastLookWall = app_.platform().localNow();

    if (countdownMode()) {
        run_.count(true);
        Timer1.setEnabled(true);
        showRun();
        const std::int64_t hours = roundHalfEven(leadingNumber(txtStd.text()) * 3600);
        const std::int64_t minutes = roundHalfEven(leadingNumber(txtMin.text()) * 60);
        const double total = static_cast<double>(hours + minutes) + leadingNumber(txtSek.text());
        Timer1.setInterval(1000);
        run_.restSek = roundHalfEven(total);
        run_.countTotal = run_.restSek;
        run_.countStartMs = run_.lastLookMs;
        run_.warnAhead = run_.restSek > Run::kWarnSeconds;
        Label5.setText("Aktion wird gestartet");
        Label5.announce();
        // A run of a minute or less is warned of at once, with its own time.
        if (!run_.warnAhead) app_.warn(cmbmodus.text(), run_.restSek);
        return;
    }

    const LocalDateTime now = run_.lastLookWall;
    LocalDateTime& target = run_.zielZeit;
    target = atTimeOfDay(now, wholeNumber(txtStd2), wholeNumber(txtMin2), wholeNumber(txtSek2));
    const bool tomorrow = secondsBetween(now, target) < 1;
    if (tomorrow) target = addDays(target, 1);
    run_.warnAhead = secondsBetween(now, target) > Run::kWarnSeconds;
    run_.count(false);
    Timer1.setEnabled(true);
    showRun();
    if (tomorrow) {
        app_.messageBox(WindowId::Main,
                        "Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!");
    } else if (!run_.warnAhead) {
        app_.warn(cmbmodus.text(), secondsBetween(now, target));
    }
}

void MainForm::Timer1_Timer() {
    lookAtRun();
}

void MainForm::resumed() {
    // Before the run has started (the platform still being asked) or after it
    // has ended there is nothing to look at.
    if (!run_.waits()) return;
    run_.woke = true;
    lookAtRun();
}

void MainForm::lookAtRun() {
    const std::int64_t nowMs = app_.platform().monotonicMs();
    const bool interrupted = run_.look(nowMs, app_.platform().localNow());
    // Seconds to the run's own moment; the action is due at 0 or below.
    std::int64_t left = 0;
    if (run_.countdown()) {
        // Seconds elapsed since the start, to the nearest whole second.
        const std::int64_t elapsedMs = std::max<std::int64_t>(0, app_.platform().monotonicMs() - run_.countStartMs);
        const std::int64_t e = (elapsedMs + 500) / 1000;
        left = std::int64_t{run_.countTotal} + 1 - e;
    } else {
        left = secondsBetween(app_.platform().localNow(), run_.zielZeit);
    }

    // A moment that came, or came near, while the computer could not act is
    // not acted on unseen: warned of again, and a minute to stop it.
    if (interrupted && left <= Run::kWarnSeconds) {
        run_.hold(app_.platform().monotonicMs());
        app_.warn(cmbmodus.text(), Run::kWarnSeconds);
    }
    const std::optional<std::int64_t> held = run_.heldSecondsLeft(app_.platform().monotonicMs());
    if (!held) run_.release();

    if (held && *held >= left) {
        if (run_.countdown()) run_.restSek = static_cast<std::int32_t>(std::max<std::int64_t>(0, left - 1));
        const std::string shown = "Countdown: " + clockText(*held);
        const bool news = Label5.text().rfind("Countdown: ", 0) != 0;
        Label5.setText(shown);
        if (news || interrupted) Label5.announce();
        return;
    }

    if (run_.countdown()) {
        if (left <= 0) {
            fire();
            return;
        }
        run_.restSek = static_cast<std::int32_t>(left - 1);
        Label5.setText("Countdown: " + clockText(run_.restSek));
        warnWithin(run_.restSek);
        return;
    }
    // The same text each tick: news only the first time, when the run shows.
    const std::string target = "Aktion am: " + app_.generalDate(run_.zielZeit);
    const bool news = Label5.text() != target;
    Label5.setText(target);
    if (news) Label5.announce();
    if (left < 1) {
        fire();
        return;
    }
    warnWithin(left);
}

void MainForm::warnWithin(std::int64_t secondsLeft) {
    if (!run_.warnAhead || secondsLeft > Run::kWarnSeconds) return;
    run_.warnAhead = false;
    app_.warn(cmbmodus.text(), secondsLeft);
}

void MainForm::fire() {
    run_.fire();
    Timer1.setEnabled(false);
    showRun();
    // Gone before the action, and awake no longer: a suspension must not be
    // held off by the run itself.
    app_.withdrawWarning();
    app_.keepAwake(false);
    Label5.announce();
    app_.powerAction(cmbmodus.text());
}

void MainForm::cmd_stop_Click() {
    run_.rest();
    Timer1.setEnabled(false);
    showRun();
    app_.withdrawWarning();
    app_.keepAwake(false);
    Label5.setText("Aktion gestoppt.");
    Label5.announce();
}

void MainForm::tblink_Timer() {
    Label5.setForeColor(kStatusBrown);
    tblink2.setEnabled(true);
    tblink.setEnabled(false);
}

void MainForm::tblink2_Timer() {
    Label5.setForeColor(kStatusRed);
    tblink2.setEnabled(false);
    tblink.setEnabled(true);
}

void MainForm::Command1_Click() {
    app_.showAbout();
}

}  // namespace tarvix
