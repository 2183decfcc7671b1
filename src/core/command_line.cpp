/*
 * Turns command-line words into a Request or a German error text, and supplies the help and
 * version texts. parseArguments first collects each word with its value, then checks which words
 * may stand together, and only then converts times and mode. parseStartCall rewrites its two
 * strings as such arguments and uses the same parser, so both entrances share one set of rules and
 * messages. Nothing is carried out here; the caller acts on the Request.
 */
#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "power.hpp"
#include "tarvix_version.h"

namespace tarvix {
namespace {

enum class Word { Status, Stop, In, Um, Modus, Help, Version };

struct WordSpec {
    std::string_view name;
    Word word;
    bool takesValue;
};

// The order must match the enum Word: parseArguments fills its slots by position in this table and
// reads them by enum value. Modus, for example, is 4 in both.
constexpr std::array kWords{
    WordSpec{"status", Word::Status, false},
    WordSpec{"stoppen", Word::Stop, false},
    WordSpec{"in", Word::In, true},
    WordSpec{"um", Word::Um, true},
    WordSpec{"modus", Word::Modus, true},
    WordSpec{"help", Word::Help, false},
    WordSpec{"version", Word::Version, false},
};

std::string quoted(std::string_view s) {
    std::string out = "„";
    out += s;
    out += "“";
    return out;
}

// Accepts only plain digits, so signs and blanks fail. The callers allow at most two digits, which
// keeps the sum far from overflow: "45" gives 4, then 4 * 10 + 5 = 45. After a failure out may
// hold a partial number.
bool digits(std::string_view t, std::size_t minLen, std::size_t maxLen, int& out) {
    if (t.size() < minLen || t.size() > maxLen) return false;
    out = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// "a:bb" or "a:bb:cc", each field's digits counted and its range checked.
bool parseFields(std::string_view text, bool secondsOptional, int& h, int& m, int& s) {
    // "1:05:09" splits into "1" and the rest "05:09", whose own colon separates minutes from
    // seconds. A third colon would land in the seconds field and fail its digit check.
    const std::size_t first = text.find(':');
    if (first == std::string_view::npos) return false;
    const std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find(':');
    if (second == std::string_view::npos && !secondsOptional) return false;
    int hh = 0, mm = 0, ss = 0;
    if (!digits(text.substr(0, first), 1, 2, hh)) return false;
    // Without a second colon, second is npos and substr takes the whole rest as minutes; the
    // seconds stay 0.
    if (!digits(rest.substr(0, second), 2, 2, mm)) return false;
    if (second != std::string_view::npos && !digits(rest.substr(second + 1), 2, 2, ss)) return false;
    // The entry fields' own limits.
    if (hh > 23 || mm > 59 || ss > 59) return false;
    // Written only after every check has passed, so a failed parse leaves the caller's values
    // alone.
    h = hh;
    m = mm;
    s = ss;
    return true;
}

std::string modeList() {
    std::string out;
    for (std::string_view m : kPowerModes) {
        if (!out.empty()) out += ", ";
        out += quoted(m);
    }
    return out;
}

}  // namespace

// All three fields are required: "0:45:00" is accepted, "0:45" is refused.
bool parseDuration(std::string_view text, int& h, int& m, int& s) {
    return parseFields(text, false, h, m, s);
}

// Seconds may be left out here: "22:30" gives 22, 30 and 0.
bool parseClockTime(std::string_view text, int& h, int& m, int& s) {
    return parseFields(text, true, h, m, s);
}

// Stops at the first error and returns its text with no Request. On success the error text is
// empty.
Parsed parseArguments(std::span<const std::string> args, Syntax syntax) {
    struct Given {
        std::string as;  // the word as the user wrote it
        std::string value;
    };
    // One slot for each row of kWords; a filled slot means that the word has been given.
    std::array<std::optional<Given>, kWords.size()> given{};
    const auto fail = [](std::string text) { return Parsed{std::nullopt, std::move(text)}; };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string_view name;
        std::string_view prefix;
        if (arg.starts_with("--")) {
            prefix = "--";
        } else if (syntax.slashForms && arg.starts_with("/")) {
            prefix = "/";
        } else {
            return fail("Unbekanntes Argument " + quoted(arg) + ".");
        }
        name = std::string_view(arg).substr(prefix.size());
        std::optional<std::string> inlineValue;
        // Splits at the first "=", so "--in=0:45:00" gives the name "in" and the value "0:45:00",
        // and any further "=" stays in the value. "--in=" counts as a value that is empty, which
        // the time check refuses later.
        if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
            inlineValue = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        // Only "/?" is turned into help; "--?" stays an unknown argument.
        if (syntax.slashForms && prefix == "/" && name == "?") name = "help";
        const auto known = std::ranges::find(kWords, name, &WordSpec::name);
        if (name.empty() || known == kWords.end()) return fail("Unbekanntes Argument " + quoted(arg) + ".");
        const std::string as = std::string(prefix) + std::string(name);
        auto& slot = given[static_cast<std::size_t>(known - kWords.begin())];
        // The slot belongs to the word, not to its spelling, so "--in" followed by "/in" is a
        // repetition too.
        if (slot) return fail(quoted(as) + " ist mehrfach angegeben.");
        Given g{as, {}};
        if (known->takesValue) {
            if (inlineValue) {
                g.value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like and steps over it, so the loop
                // does not read it as a word. In "--in --modus" the value is "--modus", which then
                // fails as a time.
                g.value = args[++i];
            } else {
                return fail("Zu " + quoted(as) + " fehlt der Wert.");
            }
        } else if (inlineValue) {
            return fail(quoted(as) + " nimmt keinen Wert.");
        }
        slot = std::move(g);
    }

    const auto at = [&given](Word w) -> std::optional<Given>& { return given[static_cast<std::size_t>(w)]; };
    // One thing at a time: the words that say what to do exclude one another.
    const Word actions[] = {Word::Status, Word::Stop, Word::In, Word::Um, Word::Help, Word::Version};
    const Given* chosen = nullptr;
    Word chosenWord = Word::Status;
    // The error names the two words in the order of actions, not in the order typed: "--um 22:30
    // --stoppen" reports "--stoppen" first.
    for (Word w : actions) {
        if (!at(w)) continue;
        if (chosen) return fail(quoted(chosen->as) + " und " + quoted(at(w)->as) + " schließen einander aus.");
        chosen = &*at(w);
        chosenWord = w;
    }
    if (at(Word::Modus) && !(chosen && (chosenWord == Word::In || chosenWord == Word::Um))) {
        // The hint follows the user's own spelling: "/modus" is answered with "/in" and "/um",
        // "--modus" with the long forms.
        const std::string p = syntax.slashForms && at(Word::Modus)->as.starts_with("/") ? "/" : "--";
        return fail(quoted(at(Word::Modus)->as) + " gilt nur mit " + quoted(p + "in") + " oder " + quoted(p + "um") +
                    ".");
    }

    Request r;
    // Reached only with an empty argument list, since a lone mode word has already failed above.
    // The Request keeps its default values.
    if (!chosen) return Parsed{r, {}};
    switch (chosenWord) {
        case Word::Status:
            r.kind = Request::Kind::Status;
            break;
        case Word::Stop:
            r.kind = Request::Kind::Stop;
            break;
        case Word::Help:
            r.kind = Request::Kind::Help;
            break;
        case Word::Version:
            r.kind = Request::Kind::Version;
            break;
        case Word::In:
            r.kind = Request::Kind::Start;
            r.countdown = true;
            if (!parseDuration(chosen->value, r.hours, r.minutes, r.seconds))
                return fail("Ungültige Zeit " + quoted(chosen->value) + " zu " + quoted(chosen->as) +
                            ": erwartet H:MM:SS, höchstens 23:59:59.");
            break;
        case Word::Um:
            r.kind = Request::Kind::Start;
            r.countdown = false;
            if (!parseClockTime(chosen->value, r.hours, r.minutes, r.seconds))
                return fail("Ungültige Uhrzeit " + quoted(chosen->value) + " zu " + quoted(chosen->as) +
                            ": erwartet HH:MM oder HH:MM:SS, höchstens 23:59:59.");
            break;
        // Cannot be chosen, as actions does not contain it; the case only completes the switch.
        case Word::Modus:
            break;
    }
    // Checked after the time, so when both are wrong the time is reported. Without the word,
    // r.mode keeps its default.
    if (const auto& modus = at(Word::Modus)) {
        if (!findPowerAction(modus->value))
            return fail("Unbekannter Modus " + quoted(modus->value) + " zu " + quoted(modus->as) + "; möglich sind " +
                        modeList() + ".");
        r.mode = modus->value;
    }
    return Parsed{r, {}};
}

// "um 22:30" becomes the two arguments "--um" and "22:30". Value and mode are passed as separate
// elements, so a mode with a blank in it arrives whole. An empty mode adds no "--modus", and
// errors from the parser name the long forms.
Parsed parseStartCall(const std::string& mode, const std::string& when) {
    std::vector<std::string> args;
    if (when.starts_with("in ")) {
        args = {"--in", when.substr(3)};
    } else if (when.starts_with("um ")) {
        args = {"--um", when.substr(3)};
    } else {
        return {std::nullopt, "Ungültiger Zeitpunkt " + quoted(when) + ": erwartet „in H:MM:SS“ oder „um HH:MM[:SS]“."};
    }
    if (!mode.empty()) args.insert(args.end(), {"--modus", mode});
    return parseArguments(args);
}

std::string usageText(std::string_view program, bool slashForms) {
    const std::string p(program);
    std::string text = "Aufruf: " + p +
                       " [ARGUMENT …]\n"
                       "\n"
                       "Ohne Argument öffnet " +
                       p +
                       " sein Fenster; läuft Tarvix schon, kommt dessen Fenster nach vorn.\n"
                       "Mit einem Argument spricht " +
                       p +
                       " mit dem laufenden Tarvix dieser Sitzung.\n"
                       "\n"
                       "  --status          zeigt in einer Zeile, was ansteht\n"
                       "  --stoppen         stoppt die wartende Aktion, wie „Stoppen“\n"
                       "  --in H:MM:SS      startet die Aktion nach dieser Zeit\n"
                       "  --um HH:MM[:SS]   startet die Aktion zu dieser Uhrzeit\n"
                       "  --modus MODUS     mit --in oder --um: Herunterfahren, Neustart, Abmelden,\n"
                       "                    Standby, Ruhezustand oder „Computer Sperren“\n"
                       "  --help            zeigt diese Hilfe\n"
                       "  --version         zeigt die Version\n"
                       "\n"
                       "Eine gestartete Aktion zeigt das Fenster von Tarvix; wer es schließt,\n"
                       "bricht sie ab. Eine schon wartende Aktion wird nicht ersetzt.\n"
                       "\n"
                       "Exit-Status: 0 erledigt, oder eine Aktion steht an; 1 abgelehnt, oder\n"
                       "keine Aktion steht an; 2 falsche Argumente; 3 Tarvix läuft nicht oder\n"
                       "antwortet nicht.\n"
                       "\n"
                       "Beispiele:\n"
                       "  " +
                       p +
                       " --in 0:45:00 --modus Ruhezustand\n"
                       "  " +
                       p + " --stoppen\n";
    if (!slashForms) return text;
    // Works on the finished text, so the option list and the examples change together: "--status"
    // becomes "/status". The search resumes at the inserted "/", which cannot match again, so the
    // loop ends.
    for (std::size_t i = 0; (i = text.find("--", i)) != std::string::npos;) text.replace(i, 2, "/");
    return text;
}

std::string versionText() {
    // The parts join at compile time, which requires both macros to be string literals.
    return TARVIX_TITLE " " TARVIX_VERSION_TEXT "\n";
}

}  // namespace tarvix
