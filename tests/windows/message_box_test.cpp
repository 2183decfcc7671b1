// What goes on behind a message box opened inside a handler: on the real
// 500 ms and 1000 ms timers the run shows and fires while the box is open, and
// the box holds every window of the program until it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "main_window_fixture.hpp"

namespace tarvix::test {
namespace {

// Opens message boxes in a running program and samples the windows while the box is still open. In
// the first group, startAndWatch clicks start, a sampler collects Sample records through look, and
// a test-supplied condition decides when the box closes. The tests then search the finished list
// with firstWhere for the moment they need. The second group is driven by a table: a BoxCase opens
// its own kind of box while both the main and the About window exist, and the test checks that
// both are disabled until the box goes.
const wchar_t* const kPassedNotice =
    L"Info: Sie haben eine Uhrzeit gewählt die nicht mehr den heutigen Tag entspricht!";
// Matched exactly against captured pixels of the status label, so these must equal the colours the
// label is painted in.
const COLORREF kRedPixel = RGB(255, 0, 0);
const COLORREF kBrownPixel = RGB(128, 64, 0);

// What a person sees of the main window at one moment.
struct Sample {
    // Milliseconds, counted from the start time handed to look; the tests compare these values to
    // order samples and to measure gaps.
    ULONGLONG ms;  // since the click that opened the box
    bool boxOpen;
    std::wstring status;
    COLORREF colour;  // of the status text: red, brown, or 0 when neither shows
    bool stopEnabled;
    bool inputsEnabled;  // any of the inputs that a run locks
    std::size_t launches;
};

class BehindABox : public MainWindowOnScreen {
protected:
    void SetUp() override {
        MainWindowOnScreen::SetUp();
        // Out of the way of the box in the middle of the screen.
        SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Fills in the time, box state and launch count first, because these hold even when the label
    // is gone. If the label is destroyed or hidden, the rest keeps its defaults: empty status,
    // colour 0 and both flags false. A check that stopEnabled is true therefore also fails when
    // the label is not showing.
    Sample look(ULONGLONG since) const {
        Sample s{GetTickCount64() - since,
                 openMessageBox() != nullptr,
                 L"",
                 0,
                 false,
                 false,
                 program.platform.launches.size()};
        HWND status = at("Label5");
        if (!IsWindow(status) || !IsWindowVisible(status)) return s;
        s.status = textOf(status);
        const Pixels p = capture(status);
        // Red wins if both colours are in the picture; 0 means that neither was found.
        s.colour = p.contains(kRedPixel) ? kRedPixel : p.contains(kBrownPixel) ? kBrownPixel : 0;
        // IsWindowEnabled reports the button's own state. A box that disables the main window does
        // not change it, so this can be true while the button cannot be reached.
        s.stopEnabled = IsWindowEnabled(at("cmd_stop"));
        // An index of -1 goes with the names used without an index. One enabled input sets the
        // flag, so false means all five are locked, while true promises no more than one unlocked.
        for (const auto& [name, index] : {std::pair{"opt", 1},
                                          std::pair{"txtStd2", -1},
                                          std::pair{"vsStd2", -1},
                                          std::pair{"cmbmodus", -1},
                                          std::pair{"cmd_start", -1}})
            if (IsWindowEnabled(at(name, index))) s.inputsEnabled = true;
        return s;
    }

    // Presses "Starten" and watches the window until the box is closed: once
    // enough has been seen, or after limitMs. `during` runs on every sample.
    std::vector<Sample> startAndWatch(const std::function<bool(const std::vector<Sample>&)>& enough,
                                      DWORD limitMs,
                                      const std::function<void(const Sample&)>& during = nullptr) {
        // The limit closes the box even if the condition is never met, so a failing test ends
        // instead of hanging.
        MessageBoxes boxes(limitMs);
        std::vector<Sample> samples;
        const ULONGLONG since = GetTickCount64();
        {
            // The order matters: the sample is stored, then `during` may change the clocks, then
            // `enough` judges the list. A change made by `during` is thus first visible in the
            // next sample. The box is closed only from a sample that saw it open.
            Sampler sampler([&] {
                samples.push_back(look(since));
                if (during) during(samples.back());
                if (samples.back().boxOpen && enough(samples)) boxes.closeNow();
            });
            // The box opens inside this click, so the call returns after the box has closed. The
            // sampler lives in the inner scope and stops before the list it writes to is returned.
            click(at("cmd_start"));
        }
        seen = boxes.seen();
        return samples;
    }

    void startAtThePresentSecond() {
        click(at("opt", 1));
        paste(at("txtStd2"), L"8");
        paste(at("txtMin2"), L"30");  // 08:30:00, where the fake wall clock stands
    }

    // The boxes met during the last startAndWatch call, kept here because that method already
    // returns the samples.
    std::vector<MessageBoxes::Box> seen;
};

// Returns a pointer into the given vector, or null when nothing matches. It stays valid only while
// that vector lives and does not grow.
const Sample* firstWhere(const std::vector<Sample>& samples, const std::function<bool(const Sample&)>& test) {
    for (const Sample& s : samples)
        if (test(s)) return &s;
    return nullptr;
}

bool showsTarget(const Sample& s) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    return s.boxOpen && s.status.rfind(L"Aktion am: ", 0) == 0;
}

TEST_F(BehindABox, ThePassedTimeNoticeHasTheScheduleAndTheBlinkRunningBehindIt) {
    startAtThePresentSecond();
    const auto samples = startAndWatch(
        [](const std::vector<Sample>& s) {
            const Sample* shown = firstWhere(s, showsTarget);
            // Keeps the box open for more than a second after the target first shows, long enough
            // for a 500 ms blink to turn. If the target shows at 900 ms, the box closes at the
            // first sample later than 1900 ms.
            return shown && s.back().ms > shown->ms + 1000;
        },
        4000);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, kPassedNotice);
    const Sample* shown = firstWhere(samples, showsTarget);
    ASSERT_TRUE(shown) << "the status never showed the target behind the notice";
    EXPECT_LE(shown->ms, 1500u);
    EXPECT_NE(shown->status.find(L"2025"), std::wstring::npos) << utf8(shown->status);
    const COLORREF then = shown->colour;
    // Searches only after the first target sample and only while the box is open, so a colour
    // change after closing cannot count.
    const Sample* changed =
        firstWhere(samples, [&](const Sample& s) { return s.boxOpen && s.ms > shown->ms && s.colour != then; });
    ASSERT_TRUE(changed) << "the colour did not change behind the notice";
    EXPECT_LE(changed->ms - shown->ms, 1000u);
    for (const Sample& s : samples) {
        // Samples from before the box opened or after it closed are skipped, since the lock is
        // checked for the open box alone.
        if (!s.boxOpen) continue;
        EXPECT_TRUE(s.stopEnabled) << s.ms << " ms";
        EXPECT_FALSE(s.inputsEnabled) << s.ms << " ms";
    }
    EXPECT_TRUE(program.platform.launches.empty());
}

// A day that passes at once is a computer that could not run: the run is
// warned of again and acts a minute later, behind the notice all the same.
TEST_F(BehindABox, ARunThatComesDueWhileTheNoticeIsOpenActsBehindItAMinuteLater) {
    startAtThePresentSecond();
    bool moved = false;
    // Stops at the first sample that counts a launch. The held minute runs at five times real
    // speed, about 12 s, which leaves room within the 30 s limit.
    const auto samples = startAndWatch([](const std::vector<Sample>& s) { return s.back().launches > 0; },
                                       30000,
                                       [&](const Sample& s) {
                                           // The day passes while the notice waits for its OK.
                                           if (!moved && showsTarget(s)) {
                                               // Jumps to 08:30:00 on the next day, the very second
                                               // the run is set for. The flag makes this happen
                                               // once; later samples advance the millisecond clock
                                               // instead.
                                               program.platform.now = LocalDateTime{2025, 12, 19, 8, 30, 0};
                                               moved = true;
                                           } else if (moved) {
                                               // Then the minute, five times as fast as real time.
                                               *program.platform.ms += 100;
                                           }
                                       });

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, kPassedNotice);
    const Sample* held = firstWhere(samples, [](const Sample& s) { return s.status == L"Countdown: 00:01:00"; });
    ASSERT_TRUE(held) << "the held minute never showed behind the notice";
    // At the full minute the box must still be open and nothing launched, which proves the delay
    // came before the action.
    EXPECT_TRUE(held->boxOpen);
    EXPECT_EQ(held->launches, 0u);
    const Sample* fired = firstWhere(samples, [](const Sample& s) { return s.launches > 0; });
    ASSERT_TRUE(fired) << "no action while the notice was open";
    EXPECT_TRUE(fired->boxOpen);
    ASSERT_EQ(program.platform.launches.size(), 1u);
    EXPECT_EQ(program.platform.launches[0].commandLine, "shutdown.exe -s -t 0");
    // Keeping awake was switched on once and off once, in that order, with no further calls.
    EXPECT_EQ(program.platform.keepAwakeCalls, (std::vector<bool>{true, false}));

    // The action fired inside the click handler's box, so the windows may need another round of
    // messages before they are gone.
    program.pump(50);
    EXPECT_TRUE(program.app().ended());
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(BehindABox, TheBlinkRunsWhileTheProgramAsksForAMode) {
    // Entry -1 leaves the list without a selection, which makes the start button ask for a mode.
    chooseListEntry(at("cmbmodus"), -1);
    const auto samples = startAndWatch(
        [](const std::vector<Sample>& s) {
            // Waits for a brown sample and then for a red one as the latest, so the colour has
            // turned back at least once before the box closes.
            return firstWhere(s, [](const Sample& x) { return x.boxOpen && x.colour == kBrownPixel; }) &&
                   s.back().colour == kRedPixel;
        },
        3000);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Bitte wählen Sie einen Modus aus!");
    const Sample* brown = firstWhere(samples, [](const Sample& s) { return s.boxOpen && s.colour == kBrownPixel; });
    ASSERT_TRUE(brown) << "no blink behind the box";
    EXPECT_LE(brown->ms, 1000u);
    for (const Sample& s : samples) {
        if (!s.boxOpen) continue;
        EXPECT_TRUE(s.stopEnabled) << s.ms << " ms";
    }

    // With 0 as the start time, ms is just the system's tick count and is not used here. The other
    // fields show that closing the box left the run stopped and the inputs unlocked.
    const Sample after = look(0);
    EXPECT_EQ(after.status, L"Aktion gestoppt.");
    EXPECT_EQ(after.colour, kRedPixel);
    EXPECT_FALSE(after.stopEnabled);
    EXPECT_TRUE(after.inputsEnabled);
}

// --- a box holds the whole program ---

struct BoxCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const wchar_t* text;
    // True where the case waits for a real timer tick to open its box.
    bool realClocks;
    // Opens the box, with the main and the About window both on screen.
    std::function<void(Program&)> open;
    bool windowsStay;  // the windows outlive the box
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the
// struct's bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class ABox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ABox, DisablesEveryWindowOfTheProgramUntilItIsClosed) {
    const BoxCase& c = GetParam();
    Program program(c.realClocks);
    program.start();
    program.skipSplash();
    click(program.control(WindowId::Main, "Command1"));
    HWND main = program.window(WindowId::Main);
    HWND about = program.window(WindowId::About);
    ASSERT_TRUE(main && about);

    struct Held {
        bool main, about;
    };
    std::vector<Held> whileOpen;
    {
        MessageBoxes boxes(/*closeAfterMs=*/600);
        // Records nothing unless a box is open, so the enabled windows before and after it do not
        // spoil the counts.
        Sampler sampler([&] {
            if (openMessageBox())
                whileOpen.push_back({IsWindowEnabled(main) != FALSE, IsWindowEnabled(about) != FALSE});
        });
        // Returns after the box has been closed by the 600 ms limit, so the list of seen boxes is
        // complete when it is read next.
        c.open(program);
        const auto seen = boxes.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.text);
    }

    // Without a single look, both counts below would be 0 and pass without proving anything.
    ASSERT_FALSE(whileOpen.empty());
    EXPECT_EQ(std::count_if(whileOpen.begin(), whileOpen.end(), [](const Held& h) { return h.main; }), 0)
        << "of " << whileOpen.size() << " looks, the main window took input behind the box";
    EXPECT_EQ(std::count_if(whileOpen.begin(), whileOpen.end(), [](const Held& h) { return h.about; }), 0)
        << "of " << whileOpen.size() << " looks, the About window took input behind the box";
    if (c.windowsStay) {
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_TRUE(IsWindowEnabled(about));
        // Enabled is not enough: the About window's button must also work, shown by the window
        // being unloaded.
        click(program.control(WindowId::About, "cmdOK"));
        EXPECT_FALSE(program.app().loaded(WindowId::About)) << "the About window works again";
    } else {
        program.pumpUntil([&] { return program.app().ended(); }, 2000);
        EXPECT_FALSE(IsWindow(main));
        EXPECT_FALSE(IsWindow(about));
    }
}

// The user acts in a window, which makes it the active one.
void pressIn(Program& program, WindowId id, std::string_view button) {
    SetForegroundWindow(program.window(id));
    click(program.control(id, button));
}

INSTANTIATE_TEST_SUITE_P(Kinds,
                         ABox,
                         ::testing::Values(BoxCase{"ChooseAMode",
                                                   L"Bitte wählen Sie einen Modus aus!",
                                                   false,
                                                   [](Program& p) {
                                                       chooseListEntry(p.control(WindowId::Main, "cmbmodus"), -1);
                                                       pressIn(p, WindowId::Main, "cmd_start");
                                                   },
                                                   true},
                                           BoxCase{"PassedTime",
                                                   kPassedNotice,
                                                   false,
                                                   [](Program& p) {
                                                       click(p.control(WindowId::Main, "opt", 1));
                                                       paste(p.control(WindowId::Main, "txtStd2"), L"8");
                                                       paste(p.control(WindowId::Main, "txtMin2"), L"30");
                                                       pressIn(p, WindowId::Main, "cmd_start");
                                                   },
                                                   true},
                                           BoxCase{"SystemInformation",
                                                   L"Systeminformationen sind momentan nicht verfügbar",
                                                   false,
                                                   [](Program& p) { pressIn(p, WindowId::About, "cmdSysInfo"); },
                                                   true},
                                           BoxCase{"ActionNotStarted",
                                                   L"Die Aktion „Herunterfahren“ konnte nicht gestartet werden.",
                                                   true,
                                                   [](Program& p) {
                                                       // Must be set before the start button is pressed, so
                                                       // that the launch fails when the run fires.
                                                       p.platform.systemToolsStart = false;
                                                       pressIn(p,
                                                               WindowId::Main,
                                                               "cmd_start");  // 0 s: the first real tick fires
                                                       // Here the click itself opens no box. The box comes
                                                       // from a timer tick handled in this loop, and the
                                                       // program ends after it closes, which is why the
                                                       // windows do not stay.
                                                       p.pumpUntil([&] { return p.app().ended(); }, 5000);
                                                   },
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::test
