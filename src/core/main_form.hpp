// The main window: time entry, mode switch, run control and the hand-over to
// the power action. Holds the run state restSek and zielZeit.
#pragma once

#include <array>

#include <cstdint>
#include <optional>
#include <string>

#include "datetime.hpp"
#include "form.hpp"

namespace tarvix {

class MainForm : public Form {
public:
    explicit MainForm(App& app);

    Control &Label1 = control("Label1"), &Command1 = control("Command1"), &Label6 = control("Label6"),
            &Frame1 = control("Frame1"), &vsMin = control("vsMin"), &vsStd = control("vsStd"),
            &txtStd = control("txtStd"), &txtMin = control("txtMin"), &vsSek = control("vsSek"),
            &txtSek = control("txtSek"), &cmd_start = control("cmd_start"), &cmd_stop = control("cmd_stop"),
            &Frame2 = control("Frame2"), &cmbmodus = control("cmbmodus"), &Frame3 = control("Frame3"),
            &Label5 = control("Label5"), &txtStd2 = control("txtStd2"), &vsStd2 = control("vsStd2"),
            &txtMin2 = control("txtMin2"), &txtSek2 = control("txtSek2"), &vsMin2 = control("vsMin2"),
            &vsSek2 = control("vsSek2"), &lbl7 = control("lbl7"), &Line1 = control("Line1"),
            &Timer1 = control("Timer1"), &tblink = control("tblink"), &tblink2 = control("tblink2");
    Control& opt(int index) { return *opt_[index]; }
    Control& lbl3(int index) { return *lbl3_[index]; }

    // Seconds still to count in countdown mode.
    std::int32_t restSek = 0;
    // The target moment in clock-time mode.
    LocalDateTime zielZeit{};

    void load() override;
    // The computer woke: the run is looked at at once, as after a tick that
    // came late.
    void resumed();

    // Lets through Backspace and the digits; sets every other code to 0.
    static void nurZiffern(std::int16_t& KeyAscii);

private:
    Control* opt_[2]{&control("opt", 0), &control("opt", 1)};
    Control* lbl3_[3]{&control("lbl3", 0), &control("lbl3", 1), &control("lbl3", 2)};

    void cmd_start_Click();
    void cmd_stop_Click();
    void Command1_Click();
    void opt_Click(int Index);
    void Timer1_Timer();
    void tblink_Timer();
    void tblink2_Timer();

    // A time field with its spinner.
    struct Pair {
        Control* field;
        Control* spinner;
        bool plain;  // the spinner writes no leading zero
    };
    std::array<Pair, std::size(kTimeFields)> pairs_{};
    static std::string canonical(const Pair& p);

    void fieldChange(const Pair& p);
    void spinnerChange(const Pair& p);
    void focusLeft(Control& c) override;
    // A time field gets its spinner's text; other controls are left alone.
    void writeSpinnerText(Control& c);
    void fire();
    bool countdownMode() { return opt(0).selected(); }

    // The countdown is measured against the monotonic clock from its start, so
    // late or dropped ticks do not delay the action.
    std::int32_t countTotal_ = 0;
    std::int64_t countStartMs_ = 0;
    // The run had more than a minute to go at its start and has not warned yet.
    bool warnAhead_ = false;
    // Warns once, on the first tick with a minute or less to go.
    void warnWithin(std::int64_t secondsLeft);

    // Where both clocks stood at the last look at the run: a gap of more than
    // a few seconds on either means the computer could not run it meanwhile
    // (asleep, frozen, or the wall clock set forward).
    std::int64_t lastLookMs_ = 0;
    LocalDateTime lastLookWall_{};
    bool woke_ = false;  // the platform said so since the last look
    enum class Gap { None, WokeOnly, OnTheClocks };
    Gap gapSinceLastLook();
    // After such a gap the run does not act within a minute of it: the
    // monotonic moment that minute began, while it holds the action.
    std::optional<std::int64_t> heldSinceMs_;
    void lookAtRun();
    // Seconds until the held action may come; nullopt when none is held.
    std::optional<std::int64_t> heldSecondsLeft();
};

}  // namespace tarvix
