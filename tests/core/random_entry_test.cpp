// Thousands of random keys, pastes, arrow clicks and focus moves into the six
// time fields. Whatever arrives, every spinner stays within its range and
// equals its field's number brought to a whole number, every field holds
// plain digits, and nothing throws.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "number.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

// Each pair as the layout has it; the spinner's top value from its row.
int topOf(const TimeField& p) {
    // The result of find() is dereferenced unchecked, so every spinner name in kTimeFields has to
    // exist in the main window's layout.
    return mainWindow().find(p.spinner)->valueAtTop;
}

// '0', '9' and the code 8 stand in the list twice and so come up twice as often as the rest. The
// tail leaves the range of characters on purpose, down to both limits of int16_t.
const std::int16_t kCodes[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',   '0',   '9',
                               8,   8,   'a', 'Z', 'e', 'E', '.', ',', '-', '+',   ' ',   '&',
                               13,  27,  3,   22,  24,  0,   -1,  228, 127, 32767, -32768};

// Up to six of these are joined into one paste, so a draw can build "1E" + "5" style numbers,
// prefixes with or without digits after them, or values above a field's top such as "99".
const char* const kPieces[] = {"0",  "1",  "2", "3",  "5",  "7", "9", "+", "-",  ".",  "E",  "e",
                               "&H", "&O", " ", "\t", "\n", "a", "x", "F", "59", "23", "99", "00"};

using RandomEntry = TarvixTest;

TEST_F(RandomEntry, EveryPairStaysInRangeAndInStepWithItsField) {
    startProgram();
    std::mt19937 rng(20261218u);  // fixed: a failure must be repeatable
    // std::mt19937 yields the same sequence with every standard library, while the std
    // distributions do not; the plain remainder keeps event numbers comparable between platforms.
    // n must not be 0.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    for (int event = 0; event < 20000; ++event) {
        const TimeField& p = kTimeFields[pick(std::size(kTimeFields))];
        // The event has to land in a field of the chosen mode; the other mode's fields are locked.
        // The click is skipped when the mode already fits.
        if (mainForm().opt(1).selected() != p.clockTime) {
            if (p.clockTime)
                chooseClockTime();
            else
                chooseCountdown();
        }
        // Declared outside the try block, because both the catch and the checks after it name the
        // event.
        std::string what;
        try {
            // Eleven equal shares: 0 to 4 type a key, 5 to 7 paste, 8 and 9 press an arrow, 10
            // moves the focus.
            const std::size_t kind = pick(11);
            if (kind == 10) {
                // One index more than there are fields; that extra one stands for the focus
                // leaving the window.
                const std::size_t to = pick(std::size(kTimeFields) + 1);
                what = "focus";
                if (to == std::size(kTimeFields))
                    focusOutOfWindow();
                else
                    focusOn(kTimeFields[to].field);
            } else if (kind < 5) {
                const std::int16_t code = kCodes[pick(std::size(kCodes))];
                what = "key " + std::to_string(code);
                typeCode(p.field, code);
            } else if (kind < 8) {
                std::string t;
                // pick(7) runs once, as the loop's start, and gives 0 to 6 pieces. With 0 the
                // paste is an empty string, which is a case of its own.
                for (std::size_t n = pick(7); n > 0; --n) t += kPieces[pick(std::size(kPieces))];
                const bool append = pick(3) == 0;
                what = std::string(append ? "append \"" : "paste \"") + t + "\"";
                paste(p.field, append ? text(p.field) + t : t);
            } else {
                const int delta = pick(2) ? +1 : -1;
                what = "arrow " + std::to_string(delta);
                arrow(p.spinner, delta);
            }
        } catch (const std::exception& e) {
            FAIL() << "event " << event << " (" << what << " into " << p.field << ") threw " << e.what();
        }
        // All pairs are checked after each event, not just the one it went to, so a change that
        // spills over into another field is caught at the event that caused it.
        for (const TimeField& q : kTimeFields) {
            const std::string& t = text(q.field);
            const int v = value(q.spinner);
            ASSERT_GE(v, 0) << "event " << event << ": " << what << " into " << p.field;
            ASSERT_LE(v, topOf(q)) << "event " << event << ": " << what << " into " << p.field;
            // The spinner is compared with the text as it stands now, even in the middle of an
            // entry: the two may not drift apart until the focus leaves.
            ASSERT_EQ(v, roundHalfEven(leadingNumber(t))) << "event " << event << ": " << what << " into " << p.field
                                                          << ", " << q.field << " reads \"" << t << "\"";
            ASSERT_LE(t.size(), static_cast<std::size_t>(mainControl(q.field).spec().maxLength))
                << q.field << " \"" << t << "\"";
            // An empty text passes, since find_first_not_of finds nothing in it; a cleared field
            // is allowed.
            ASSERT_EQ(t.find_first_not_of("0123456789"), std::string::npos)
                << "event " << event << ": " << what << " into " << p.field << ", " << q.field << " reads \"" << t
                << "\"";
        }
    }
}

}  // namespace
}  // namespace tarvix::test
