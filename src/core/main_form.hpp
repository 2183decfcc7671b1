// The main window: time entry, mode switch, run control and the hand-over to
// the power action. Its run is a Run; the controls show the run's state.
#pragma once

#include <array>

#include <cstdint>
#include <optional>
#include <string>

#include "datetime.hpp"
#include "form.hpp"
#include "run.hpp"

namespace tarvix {

class MainForm : public Form {
    Run run_;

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

    const Run& run() const { return run_; }
    // Seconds still to count in countdown mode.
    std::int32_t& restSek = run_.restSek;
    // The target moment in clock-time mode.
    LocalDateTime& zielZeit = run_.zielZeit;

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
    // The scheduling mode chosen by the option buttons; a run keeps its own.
    bool countdownMode() { return opt(0).selected(); }

    // What each control shows of the run, and the one place that sets it.
    enum class Part { Start, Stop, Setup, CountdownTime, ClockTime };
    struct Shows {
        Control* control;
        Part part;
    };
    std::array<Shows, 2 * std::size(kTimeFields) + 9> shows_{};
    void showRun();

    // Warns once, on the first tick with a minute or less to go.
    void warnWithin(std::int64_t secondsLeft);

    void lookAtRun();
};

}  // namespace tarvix
