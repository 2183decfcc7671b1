// The command line's words: what each argument list asks for, and the German
// message that names the argument when it asks for nothing sensible.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.hpp"

namespace tarvix::test {
namespace {

using Kind = Request::Kind;

// One row of the table of accepted argument lists. The rows are aggregate-initialised by position,
// so a field added or moved here shifts the meaning of every row below. The fields from countdown
// on count for Kind::Start alone; rows of other kinds fill them with true, zeros and an empty
// mode, which are never compared.
struct GoodCase {
    const char* name;
    std::vector<std::string> args;
    // Handed to Syntax. With true the parser takes "/status" as well as "--status"; with false a
    // word with a slash is an unknown argument, as the "slash on linux" row of the refused lists
    // shows.
    bool slashForms;
    Kind kind;
    // True for a span given with "--in", false for a time of day given with "--um".
    bool countdown;
    // The three numbers as read, without reference to the present time: "--um 23:30" gives 23, 30,
    // 0, the seconds being zero when they are left out.
    int h, m, s;
    // Stays empty when no "--modus" is given; the parser puts no default mode in its place.
    const char* mode;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of GoodCase. A failing row is then reported by its name; without it the parameter would be
// printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class GoodWords : public ::testing::TestWithParam<GoodCase> {};

// Runs once for each row: parses the arguments under the row's syntax and compares the request
// field by field.
TEST_P(GoodWords, AskForTheirRequest) {
    const GoodCase& c = GetParam();
    const Parsed p = parseArguments(c.args, Syntax{c.slashForms});
    // This has to be ASSERT and not EXPECT: the lines below dereference the request, and a wrongly
    // refused list has none. The parser's own message is printed as the reason.
    ASSERT_TRUE(p.request) << p.error;
    EXPECT_EQ(p.request->kind, c.kind);
    // Status, Stop, Help, Version and Show have no time or mode worth comparing, so their rows end
    // here.
    if (c.kind != Kind::Start) return;
    EXPECT_EQ(p.request->countdown, c.countdown);
    EXPECT_EQ(p.request->hours, c.h);
    EXPECT_EQ(p.request->minutes, c.m);
    EXPECT_EQ(p.request->seconds, c.s);
    EXPECT_EQ(p.request->mode, c.mode);
}

// The rows fix what the syntax leaves free: a value may follow its word or be joined by "=",
// "--modus" may stand before or after the time, and hours may have one digit. An empty list asks
// for Show, and a countdown of 0:00:00 is a proper Start. The last row shows that the dashed words
// still work where slashes are allowed.
INSTANTIATE_TEST_SUITE_P(
    Table,
    GoodWords,
    ::testing::Values(
        GoodCase{"none", {}, false, Kind::Show, true, 0, 0, 0, ""},
        GoodCase{"status", {"--status"}, false, Kind::Status, true, 0, 0, 0, ""},
        GoodCase{"stoppen", {"--stoppen"}, false, Kind::Stop, true, 0, 0, 0, ""},
        GoodCase{"help", {"--help"}, false, Kind::Help, true, 0, 0, 0, ""},
        GoodCase{"version", {"--version"}, false, Kind::Version, true, 0, 0, 0, ""},
        GoodCase{"in without mode", {"--in", "0:45:00"}, false, Kind::Start, true, 0, 45, 0, ""},
        GoodCase{"in two-digit hours", {"--in", "23:59:59"}, false, Kind::Start, true, 23, 59, 59, ""},
        GoodCase{"in zero", {"--in", "0:00:00"}, false, Kind::Start, true, 0, 0, 0, ""},
        GoodCase{"in with =", {"--in=1:02:03"}, false, Kind::Start, true, 1, 2, 3, ""},
        GoodCase{"um hh:mm", {"--um", "23:30"}, false, Kind::Start, false, 23, 30, 0, ""},
        GoodCase{"um hh:mm:ss", {"--um", "07:05:09"}, false, Kind::Start, false, 7, 5, 9, ""},
        GoodCase{"um one-digit hour", {"--um", "7:05"}, false, Kind::Start, false, 7, 5, 0, ""},
        GoodCase{"mode before time",
                 {"--modus", "Neustart", "--in", "0:01:00"},
                 false,
                 Kind::Start,
                 true,
                 0,
                 1,
                 0,
                 "Neustart"},
        GoodCase{"Herunterfahren",
                 {"--in", "0:01:00", "--modus", "Herunterfahren"},
                 false,
                 Kind::Start,
                 true,
                 0,
                 1,
                 0,
                 "Herunterfahren"},
        GoodCase{"Abmelden", {"--in", "0:01:00", "--modus", "Abmelden"}, false, Kind::Start, true, 0, 1, 0, "Abmelden"},
        GoodCase{"Standby", {"--um", "12:00", "--modus=Standby"}, false, Kind::Start, false, 12, 0, 0, "Standby"},
        GoodCase{"Ruhezustand",
                 {"--in", "0:45:00", "--modus", "Ruhezustand"},
                 false,
                 Kind::Start,
                 true,
                 0,
                 45,
                 0,
                 "Ruhezustand"},
        GoodCase{"Computer Sperren",
                 {"--in", "0:00:10", "--modus", "Computer Sperren"},
                 false,
                 Kind::Start,
                 true,
                 0,
                 0,
                 10,
                 "Computer Sperren"},
        GoodCase{"slash status", {"/status"}, true, Kind::Status, true, 0, 0, 0, ""},
        GoodCase{"slash stoppen", {"/stoppen"}, true, Kind::Stop, true, 0, 0, 0, ""},
        GoodCase{"slash in and modus",
                 {"/in", "0:30:00", "/modus", "Neustart"},
                 true,
                 Kind::Start,
                 true,
                 0,
                 30,
                 0,
                 "Neustart"},
        GoodCase{"slash question mark", {"/?"}, true, Kind::Help, true, 0, 0, 0, ""},
        GoodCase{"dashes on windows too", {"--status"}, true, Kind::Status, true, 0, 0, 0, ""}));

// One row of the table of refused argument lists. It needs no expected request, since a refusal
// must yield none.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    bool slashForms;
    // The complete message, compared for equality. A change to the wording, the German quotation
    // marks or the full stop in the parser therefore needs the same change here.
    const char* error;
};

// A second overload for this table's row type, since the one for GoodCase does not apply to it.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadWords : public ::testing::TestWithParam<BadCase> {};

// A refusal has two halves, no request and one exact message, and both are checked even when the
// first fails, so a list accepted by mistake also shows which message was expected.
TEST_P(BadWords, AreRefusedWithAMessageNamingTheArgument) {
    const BadCase& c = GetParam();
    const Parsed p = parseArguments(c.args, Syntax{c.slashForms});
    EXPECT_FALSE(p.request);
    EXPECT_EQ(p.error, c.error);
}

// Out-of-range fields are refused, not carried over: 0:60:00 does not become 1:00:00. Blanks,
// signs, a fourth field and digits outside ASCII are refused too, and modes must match in case and
// to the last character. A word given twice is reported as a repetition, not as two actions that
// exclude each other. In the last row "/status" and "--status" count as the same word, and the
// message quotes the spelling that came second; "/modus" alone gets its message with slashes
// throughout.
INSTANTIATE_TEST_SUITE_P(
    Table,
    BadWords,
    ::testing::Values(
        BadCase{"unknown word", {"--cancel"}, false, "Unbekanntes Argument „--cancel“."},
        BadCase{"a bare word", {"status"}, false, "Unbekanntes Argument „status“."},
        BadCase{"a single dash", {"-s"}, false, "Unbekanntes Argument „-s“."},
        BadCase{"slash on linux", {"/status"}, false, "Unbekanntes Argument „/status“."},
        BadCase{"two dashes alone", {"--"}, false, "Unbekanntes Argument „--“."},
        BadCase{"case matters", {"--Status"}, false, "Unbekanntes Argument „--Status“."},
        BadCase{"missing time", {"--in"}, false, "Zu „--in“ fehlt der Wert."},
        BadCase{"missing mode", {"--in", "0:01:00", "--modus"}, false, "Zu „--modus“ fehlt der Wert."},
        BadCase{"value on a switch", {"--status=1"}, false, "„--status“ nimmt keinen Wert."},
        BadCase{"twice", {"--status", "--status"}, false, "„--status“ ist mehrfach angegeben."},
        BadCase{"two actions", {"--status", "--stoppen"}, false, "„--status“ und „--stoppen“ schließen einander aus."},
        BadCase{"in and um", {"--in", "0:01:00", "--um", "12:00"}, false, "„--in“ und „--um“ schließen einander aus."},
        BadCase{"mode alone", {"--modus", "Neustart"}, false, "„--modus“ gilt nur mit „--in“ oder „--um“."},
        BadCase{"mode with status",
                {"--status", "--modus", "Neustart"},
                false,
                "„--modus“ gilt nur mit „--in“ oder „--um“."},
        BadCase{"hours out of range",
                {"--in", "24:00:00"},
                false,
                "Ungültige Zeit „24:00:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"minutes out of range",
                {"--in", "0:60:00"},
                false,
                "Ungültige Zeit „0:60:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"seconds out of range",
                {"--in", "0:00:60"},
                false,
                "Ungültige Zeit „0:00:60“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"in without seconds",
                {"--in", "0:45"},
                false,
                "Ungültige Zeit „0:45“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"in one-digit minutes",
                {"--in", "0:5:00"},
                false,
                "Ungültige Zeit „0:5:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"in with a sign",
                {"--in", "-1:00:00"},
                false,
                "Ungültige Zeit „-1:00:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"in with a blank",
                {"--in", "0:45:00 "},
                false,
                "Ungültige Zeit „0:45:00 “ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"in with a fourth field",
                {"--in", "0:45:00:00"},
                false,
                "Ungültige Zeit „0:45:00:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"in with full-width digits",
                {"--in", "０:45:00"},
                false,
                "Ungültige Zeit „０:45:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
        BadCase{"um out of range",
                {"--um", "25:00"},
                false,
                "Ungültige Uhrzeit „25:00“ zu „--um“: erwartet HH:MM oder HH:MM:SS, höchstens 23:59:59."},
        BadCase{"um without minutes",
                {"--um", "23"},
                false,
                "Ungültige Uhrzeit „23“ zu „--um“: erwartet HH:MM oder HH:MM:SS, höchstens 23:59:59."},
        BadCase{"um empty",
                {"--um", ""},
                false,
                "Ungültige Uhrzeit „“ zu „--um“: erwartet HH:MM oder HH:MM:SS, höchstens 23:59:59."},
        BadCase{"unknown mode",
                {"--in", "0:01:00", "--modus", "Reboot"},
                false,
                "Unbekannter Modus „Reboot“ zu „--modus“; möglich sind „Herunterfahren“, „Neustart“, „Abmelden“, "
                "„Standby“, „Ruhezustand“, „Computer Sperren“."},
        BadCase{"mode in other case",
                {"--in", "0:01:00", "--modus", "neustart"},
                false,
                "Unbekannter Modus „neustart“ zu „--modus“; möglich sind „Herunterfahren“, „Neustart“, „Abmelden“, "
                "„Standby“, „Ruhezustand“, „Computer Sperren“."},
        BadCase{"mode with a blank",
                {"--in", "0:01:00", "--modus", "Neustart "},
                false,
                "Unbekannter Modus „Neustart “ zu „--modus“; möglich sind „Herunterfahren“, „Neustart“, „Abmelden“, "
                "„Standby“, „Ruhezustand“, „Computer Sperren“."},
        BadCase{"slash mode alone", {"/modus", "Neustart"}, true, "„/modus“ gilt nur mit „/in“ oder „/um“."},
        BadCase{"slash unknown", {"/a"}, true, "Unbekanntes Argument „/a“."},
        BadCase{"slash twice", {"/status", "--status"}, true, "„--status“ ist mehrfach angegeben."}));

// One row for parseStartCall, which takes a mode and a moment as two strings in place of an
// argument list.
struct CallCase {
    const char* name;
    // The mode may be empty, which leaves it unnamed. The moment is a keyword and a time in one
    // string, "in 0:45:00" or "um 23:30".
    const char *mode, *when;
    // Says whether a request must come back; the error is then the empty string.
    bool good;
    const char* error;
};

// Same purpose as the overloads above: failures name the row.
void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.name;
}

class StartCalls : public ::testing::TestWithParam<CallCase> {};

// Checks that a start call keeps to the same limits and modes as the command line, down to the
// messages.
TEST_P(StartCalls, TakeTheCommandLinesTimesAndModes) {
    const CallCase& c = GetParam();
    const Parsed p = parseStartCall(c.mode, c.when);
    // EXPECT rather than ASSERT, so that the message is compared as well when the outcome is
    // wrong.
    EXPECT_EQ(p.request.has_value(), c.good);
    EXPECT_EQ(p.error, c.error);
    // Guards the dereference: refused rows have no request, and neither does a good row that was
    // refused by mistake.
    if (p.request) {
        // The mode comes back exactly as it was given, so an empty one stays empty.
        EXPECT_EQ(p.request->mode, c.mode);
    }
}

// Only a moment without its keyword has a message of its own. A bad time or mode gets the command
// line's message, which names "--in" or "--modus" although the caller wrote neither with dashes.
// The last row shows that "--status" in the mode's place is read as a mode's name and refused as
// unknown; it does not turn the call into a status request.
INSTANTIATE_TEST_SUITE_P(
    Table,
    StartCalls,
    ::testing::Values(CallCase{"countdown", "Ruhezustand", "in 0:45:00", true, ""},
                      CallCase{"clock time, list's mode", "", "um 23:30", true, ""},
                      CallCase{"no keyword",
                               "",
                               "0:45:00",
                               false,
                               "Ungültiger Zeitpunkt „0:45:00“: erwartet „in H:MM:SS“ oder „um HH:MM[:SS]“."},
                      CallCase{"bad time",
                               "",
                               "in 0:99:00",
                               false,
                               "Ungültige Zeit „0:99:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59."},
                      CallCase{"bad mode",
                               "Reboot",
                               "in 0:01:00",
                               false,
                               "Unbekannter Modus „Reboot“ zu „--modus“; möglich sind „Herunterfahren“, "
                               "„Neustart“, „Abmelden“, „Standby“, „Ruhezustand“, „Computer Sperren“."},
                      CallCase{"an option smuggled in the mode",
                               "--status",
                               "in 0:01:00",
                               false,
                               "Unbekannter Modus „--status“ zu „--modus“; möglich sind „Herunterfahren“, "
                               "„Neustart“, „Abmelden“, „Standby“, „Ruhezustand“, „Computer Sperren“."}));

// Searches for fragments rather than comparing the whole text, so the layout and explanations may
// change freely. The last two fragments also prove that the program name passed in appears in the
// examples.
TEST(Usage, NamesEveryWordAndTheExamples) {
    const std::string text = usageText("tarvix");
    for (const char* word : {"--status",
                             "--stoppen",
                             "--in H:MM:SS",
                             "--um HH:MM[:SS]",
                             "--modus",
                             "--help",
                             "--version",
                             "tarvix --in 0:45:00 --modus Ruhezustand",
                             "tarvix --stoppen"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

// The second argument selects the slash forms. Besides the options themselves, the running text
// ("mit /in oder /um") and the examples have to follow.
TEST(Usage, OnWindowsNamesTheWordsWithASlash) {
    const std::string text = usageText("Tarvix.exe", true);
    for (const char* word : {"/status", "/stoppen", "/in H:MM:SS", "mit /in oder /um", "Tarvix.exe /stoppen"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    // No double dash may remain anywhere in this text, which catches an option left in its dashed
    // form, but also a "--" used as mere decoration.
    EXPECT_EQ(text.find("--"), std::string::npos);
}

}  // namespace
}  // namespace tarvix::test
