// libFuzzer target: arbitrary bytes become what a person and the system do to
// the main window (typed keys, pastes, Delete, arrow clicks and thumb drags,
// mode switches, start and stop, list choices, Enter and Escape, ticks as time
// passes, wall-clock steps, a power action that cannot start, the focus moving)
// and go in through App's shell entry points.
// After every event the rules that the rest of the program relies on must hold;
// any breach aborts, and so do the sanitizers.
//
// The text boxes are modelled as the toolkit keeps them: a caret, a selection
// and a character limit counted in UTF-16 units. The core itself holds UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "fake_platform.hpp"
#include "layout.hpp"
#include "number.hpp"

namespace tarvix::fuzz {
namespace {

using Pair = TimeField;
constexpr const auto& kPairs = kTimeFields;
constexpr std::size_t kPairCount = std::size(kPairs);

// Characters that a paste may bring besides ASCII: letters, spaces and digits
// of other scripts, a minus sign, and one character outside the BMP.
const char* const kWide[] = {
    "\xC3\xA4",          // ä
    "\xC3\x9F",          // ß
    "\xE2\x82\xAC",      // €
    "\xC2\xA0",          // no-break space
    "\xEF\xBC\x90",      // fullwidth zero
    "\xEF\xBC\x99",      // fullwidth nine
    "\xD9\xA3",          // arabic-indic three
    "\xE2\x88\x92",      // minus sign
    "\xE2\x80\x89",      // thin space
    "\xF0\x9D\x9F\x97",  // mathematical bold nine, two UTF-16 units
};

[[noreturn]] void breach(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

// The text split into its characters (UTF-8 sequences), as the box sees them.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t utf16Units(const std::string& ch) {
    return ch.size() == 4 ? 2 : 1;
}

std::size_t utf16Length(const std::vector<std::string>& chars) {
    std::size_t n = 0;
    for (const std::string& c : chars) n += utf16Units(c);
    return n;
}

std::string joined(const std::vector<std::string>& chars) {
    std::string s;
    for (const std::string& c : chars) s += c;
    return s;
}

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    std::uint8_t peek() const { return done() ? 0 : data_[pos_]; }
    std::uint8_t next() { return done() ? 0 : data_[pos_++]; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

enum Op : std::uint8_t {
    Key,
    Paste,
    Delete,
    ArrowUp,
    ArrowDown,
    Mode,
    Start,
    Stop,
    List,
    Tick,
    Wall,
    Refuse,
    Thumb,
    EnterEscape,
    Focus,
    kOps
};
const char* const kOpNames[] = {"key",
                                "paste",
                                "delete",
                                "up",
                                "down",
                                "mode",
                                "start",
                                "stop",
                                "list",
                                "tick",
                                "wall",
                                "refuse",
                                "thumb",
                                "enter/esc",
                                "focus"};

// TARVIX_FUZZ_TRACE=1 prints every event with the status line, to read a find.
bool trace() {
    static const bool on = std::getenv("TARVIX_FUZZ_TRACE") != nullptr;
    return on;
}

class Session {
public:
    explicit Session(Bytes& in) : in_(in) {
        // The hour the program starts in decides the clock-time preset.
        const std::uint8_t h = in_.next();
        fake_.setLocalTime({2026, 12, 18, h % 24, in_.next() % 60, in_.next() % 60}, (in_.next() % 4) * 250);
        fake_.whileMessageBoxOpen = [this](const std::string&) { whileBoxOpen(); };
        app_.startUp();
        fake_.advance(800);
        app_.timer(WindowId::Start, startWindow().rowOf("Timer1"));
        if (!app_.loaded(WindowId::Main)) breach("the splash did not hand over to the main window");
        check(true);
    }

    bool ended() const { return app_.ended(); }

    void step() {
        const Op op = static_cast<Op>(in_.next() % kOps);
        event(op);
        if (trace()) {
            MainForm* m = main();
            std::fprintf(stderr,
                         "%8lld ms  %-9s  %s\n",
                         static_cast<long long>(fake_.nowMs()),
                         kOpNames[op],
                         m ? m->Label5.text().c_str() : (app_.ended() ? "(ended)" : "(no main window)"));
        }
        check(true);
    }

private:
    MainForm* main() { return app_.main(); }
    const Control& control(const char* name, int index = -1) { return main()->control(row(name, index)); }
    static const WindowSpec& spec() { return mainWindow(); }
    // Each name is looked up once: the checks ask for the rows after every event.
    static std::size_t row(const char* name, int index = -1) {
        struct Entry {
            const char* name;
            int index;
            std::size_t row;
        };
        static std::vector<Entry> known;
        for (const Entry& e : known)
            if (e.name == name && e.index == index) return e.row;
        known.push_back({name, index, spec().rowOf(name, index)});
        return known.back().row;
    }

    void event(Op op) {
        if (!main()) return;
        const Pair& p = kPairs[(in_.peek() & 0x7F) % kPairCount];
        switch (op) {
            case Key: {
                // Keys reach the field with the focus; from 0x80 up the field
                // is given it first, as a click into it does.
                if (in_.peek() & 0x80) focusOn(row(p.field));
                in_.next();
                const std::uint8_t b = in_.next();
                std::int16_t code = b;
                if (b >= 0xF0) {  // any 16-bit code, negative ones too
                    const unsigned low = in_.next();
                    code = static_cast<std::int16_t>(low | (unsigned{in_.next()} << 8));
                }
                const Place at = place();
                type(p, code, at);
                break;
            }
            case Paste: {
                in_.next();
                std::vector<std::string> text;
                for (std::size_t n = in_.next() % 12; n > 0; --n) {
                    const std::uint8_t b = in_.next();
                    if (b >= 0x80 || b == 0)
                        text.push_back(kWide[b % std::size(kWide)]);
                    else
                        text.push_back(std::string(1, static_cast<char>(b)));
                }
                edit(p, place(), [&](Box& box) { box.replaceSelection(text); });
                break;
            }
            case Delete:
                in_.next();
                edit(p, place(), [](Box& box) { box.deleteForward(); });
                break;
            case ArrowUp:
            case ArrowDown:
                in_.next();
                app_.spin(
                    WindowId::Main, row(p.spinner), op == ArrowUp ? SpinAction::UpperArrow : SpinAction::LowerArrow);
                break;
            case Thumb:
                in_.next();
                // Positions outside 0..thumbRange() too: a shell passes on what the scroll bar reports.
                app_.spin(WindowId::Main, row(p.spinner), SpinAction::Thumb, static_cast<std::int8_t>(in_.next()));
                break;
            case EnterEscape:
                if (in_.next() % 2)
                    app_.defaultKey(WindowId::Main);
                else
                    app_.cancelKey(WindowId::Main);
                break;
            case Mode:
                app_.click(WindowId::Main, row("opt", in_.next() % 2));
                break;
            case Start:
                start();
                break;
            case Stop:
                app_.click(WindowId::Main, row("cmd_stop"));
                break;
            case List:
                app_.listSelected(WindowId::Main, row("cmbmodus"), static_cast<int>(in_.next() % 8) - 1);
                break;
            case Tick:
                tick();
                break;
            case Wall:
                // Up to 21 h either way: the user or daylight saving moves the clock.
                fake_.moveWallClock(static_cast<std::int8_t>(in_.next()) * 600'000LL);
                break;
            case Refuse: {
                const std::uint8_t b = in_.next();
                constexpr Performed kAnswers[] = {
                    Performed::Accepted, Performed::Refused, Performed::NoAnswer, Performed::Refused};
                fake_.performAnswer = kAnswers[b & 3];
                break;
            }
            case Focus: {
                // A field, its spinner, the mode list, or out of the window.
                const std::uint8_t b = in_.next();
                const Pair& to = kPairs[(b >> 2) % kPairCount];
                const char* const where[] = {to.field, to.spinner, "cmbmodus", nullptr};
                const char* name = where[b % 4];
                focusOn(name ? std::optional<std::size_t>(row(name)) : std::nullopt);
                break;
            }
            case kOps:
                break;
        }
        noteFiring();
    }

    // The focus moves; the field it leaves shows its spinner's text.
    void focusOn(std::optional<std::size_t> to) {
        const std::optional<std::size_t> from = main()->focusedRow();
        app_.focusChanged(WindowId::Main, to);
        if (!main() || !from || from == to) return;
        for (const Pair& p : kPairs)
            if (*from == row(p.field) && control(p.field).text() != canonical(p, control(p.spinner).value()))
                breach(std::string("the focus left ") + p.field + " showing \"" + control(p.field).text() + "\"");
    }

    // A single-line text box with a caret, a selection and a character limit.
    struct Box {
        std::vector<std::string> chars;
        std::size_t caret = 0, selection = 0;
        std::size_t limit = 0;
        void removeSelection() {
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(caret),
                        chars.begin() + static_cast<std::ptrdiff_t>(caret + selection));
            selection = 0;
        }
        // Typing and pasting both stop at the limit: what does not fit is refused.
        void replaceSelection(const std::vector<std::string>& text) {
            removeSelection();
            std::size_t room = limit - std::min(limit, utf16Length(chars));
            for (const std::string& c : text) {
                if (utf16Units(c) > room) break;
                room -= utf16Units(c);
                chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(caret++), c);
            }
        }
        void backspace() {
            if (selection > 0)
                removeSelection();
            else if (caret > 0)
                chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(--caret));
        }
        void deleteForward() {
            if (selection > 0)
                removeSelection();
            else if (caret < chars.size())
                chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(caret));
        }
    };

    // Where the caret stands and how much is selected, as read from the input.
    struct Place {
        std::uint8_t caret, selection;
    };
    Place place() {
        const std::uint8_t caret = in_.next();
        return {caret, in_.next()};
    }

    // Places caret and selection, applies the change and hands the new text to
    // the core, as the box's change notification does.
    template <class Change>
    void edit(const Pair& p, Place at, Change&& change) {
        const Control& field = control(p.field);
        Box box;
        box.chars = characters(field.text());
        box.limit = static_cast<std::size_t>(field.spec().maxLength);
        // From 0x80 up: the caret at the end, or everything after the caret selected.
        box.caret = at.caret >= 0x80 ? box.chars.size() : at.caret % (box.chars.size() + 1);
        const std::size_t rest = box.chars.size() - box.caret;
        box.selection = at.selection >= 0x80 ? rest : at.selection % (rest + 1);
        change(box);
        std::string text = joined(box.chars);
        // The box raises no change for an equal text; the core must cope either way.
        if (field.enabled()) userText_[index(p)] = text;
        app_.edited(WindowId::Main, row(p.field), std::move(text));
    }

    void type(const Pair& p, std::int16_t code, Place at) {
        const std::int16_t passed = app_.keyPress(WindowId::Main, row(p.field), code);
        if (passed != 0 && passed != 8 && (passed < '0' || passed > '9'))
            breach("the key filter let code " + std::to_string(code) + " pass as " + std::to_string(passed));
        if (passed == 0 || !main()) return;
        edit(p, at, [passed](Box& box) {
            if (passed == 8)
                box.backspace();
            else
                box.replaceSelection({std::string(1, static_cast<char>(passed))});
        });
    }

    void start() {
        MainForm* m = main();
        if (m->Timer1.enabled()) {  // a running window ignores the disabled button
            app_.click(WindowId::Main, row("cmd_start"));
            return;
        }
        // Ticks may come inside the start's message box; they must see this run.
        countdown_ = m->opt(0).selected();
        startMs_ = fake_.nowMs();
        countTotal_ = -1;
        lookMs_ = startMs_;
        lookWall_ = fake_.localNow();
        heldSince_.reset();
        const std::optional<std::size_t> focus = m->focusedRow();
        app_.click(WindowId::Main, row("cmd_start"));
        m = main();
        if (m && focus && m->Timer1.enabled())
            for (const Pair& p : kPairs)
                if (*focus == row(p.field) && control(p.field).text() != canonical(p, control(p.spinner).value()))
                    breach(std::string("a run started with ") + p.field + " showing \"" + control(p.field).text() +
                           "\"");
        if (!m || !m->Timer1.enabled() || !countdown_) return;
        countTotal_ = m->restSek;
        if (countTotal_ < 0 || countTotal_ > 86399) breach("a countdown of " + std::to_string(countTotal_) + " s");
    }

    // One tick of one of the timers, after some time has passed. Ticks of
    // stopped timers come too: a shell may have one queued.
    void tick() {
        const std::uint8_t which = in_.next() % 4;
        const std::uint8_t b = in_.next();
        fake_.advance(b < 200 ? b * 10 : (b - 199) * 60'000LL);
        if (which == 3) {
            app_.timer(WindowId::Start, startWindow().rowOf("Timer1"));
            return;
        }
        const char* const timers[] = {"Timer1", "tblink", "tblink2"};
        MainForm* m = main();
        const bool looks = m && which == 0 && m->Timer1.enabled();
        const bool held = looks && heldAfterAGap(*m);
        const bool due = looks && !held && dueNow(*m);
        const std::size_t actionsBefore = actions();
        app_.timer(WindowId::Main, row(timers[which]));
        if (due && actions() == actionsBefore) breach("a run did not fire on a tick at its moment");
        if (held && actions() != actionsBefore) breach("a run acted within a minute of a gap it was due in");
    }

    // A tick more than ten seconds after the last look at the run, on either
    // clock, that finds it due or within a minute of its moment holds the
    // action for a whole minute from that tick.
    bool heldAfterAGap(MainForm& m) {
        const std::int64_t now = fake_.nowMs();
        const LocalDateTime wall = fake_.localNow();
        const bool gap = now - lookMs_ > 10'000 || secondsBetween(lookWall_, wall) > 10;
        lookMs_ = now;
        lookWall_ = wall;
        const std::int64_t left = countdown_ ? std::int64_t{countTotal_} + 1 - (now - startMs_ + 500) / 1000
                                             : secondsBetween(wall, m.zielZeit);
        if (gap && left <= 60) heldSince_ = now;
        return heldSince_ && (now - *heldSince_) / 1000 < 60;
    }

    // Whether a tick now must fire the run: the countdown half a second before
    // start + N + 1 s at the latest (the nearest whole second), the clock time
    // once the wall clock shows the target.
    bool dueNow(MainForm& m) {
        if (countdown_) return fake_.nowMs() - startMs_ >= (std::int64_t{countTotal_} + 1) * 1000 - 500;
        return fake_.localNow() >= m.zielZeit;
    }

    std::size_t actions() const { return fake_.performed.size(); }

    // Ticks keep coming while a message box is open; nothing else reaches the
    // windows then.
    void whileBoxOpen() {
        for (int n = 0; n < 8 && in_.peek() % kOps == Tick && !in_.done(); ++n) {
            in_.next();
            tick();
            check(false);
        }
    }

    void noteFiring() {
        const std::size_t n = actions();
        if (n > 1) breach("a second power action");
        if (n == 1 && !fired_) {
            fired_ = true;
            if (app_.loaded(WindowId::Main)) breach("the main window outlived its power action");
        }
    }

    static std::size_t index(const Pair& p) { return static_cast<std::size_t>(&p - kPairs); }

    static std::string canonical(const Pair& p, int v) {
        if (p.plain) return std::to_string(v);
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", v);
        return buf;
    }

    // The rules of the time entry hold after every event, nested ones too; the
    // states of run control only once the event has been handled completely.
    void check(bool outermost) {
        if (outermost && fired_ && !app_.ended()) breach("the program outlived its power action");
        checkAwake();
        MainForm* m = main();
        if (!m) {
            if (fake_.awake()) breach("awake without a main window");
            return;
        }
        for (const Pair& p : kPairs) {
            const Control& field = control(p.field);
            const Control& spinner = control(p.spinner);
            const std::string& t = field.text();
            const int v = spinner.value();
            const std::string where = std::string(p.field) + " \"" + t + "\", " + p.spinner + " " + std::to_string(v);
            if (v < spinner.spec().valueAtBottom || v > spinner.spec().valueAtTop) breach("spinner out of range: " + where);
            if (spinner.thumbPosition() < 0 || spinner.thumbPosition() > spinner.thumbRange())
                breach("thumb outside its scroll range: " + where);
            if (v != roundHalfEven(leadingNumber(t))) breach("spinner not in step with its field: " + where);
            // Shown and used are one number: nothing but ASCII digits stands.
            if (t.find_first_not_of("0123456789") != std::string::npos) breach("field not plain digits: " + where);
            // The box cuts what the user enters; what the program writes itself
            // is the spinner's text or the bottom clamp's "0", never longer.
            if (utf16Length(characters(t)) > static_cast<std::size_t>(field.spec().maxLength))
                breach("field longer than its limit: " + where);
            if (t != userText_[index(p)] && t != canonical(p, v) && !(t == "0" && v == 0))
                breach("field holds a text nobody entered or wrote: " + where);
        }
        if (outermost) checkRunState(*m);
    }

    void expectEnabled(const char* name, bool on, const char* state, int index = -1) {
        if (control(name, index).enabled() != on)
            breach(std::string(name) + (on ? " disabled" : " enabled") + " while " + state);
    }

    void checkRunState(MainForm& m) {
        if (m.opt(0).selected() == m.opt(1).selected()) breach("not exactly one option button selected");
        const bool running = m.Timer1.enabled();
        const bool countdown = m.opt(0).selected();
        const char* state = running ? "running" : "idle";
        expectEnabled("cmd_start", !running, state);
        expectEnabled("cmd_stop", running, state);
        expectEnabled("opt", !running, state, 0);
        expectEnabled("opt", !running, state, 1);
        expectEnabled("cmbmodus", !running, state);
        for (const Pair& p : kPairs) {
            const bool usable = !running && p.clockTime != countdown;
            expectEnabled(p.field, usable, state);
            expectEnabled(p.spinner, usable, state);
        }
        for (int i = 0; i < 3; ++i) expectEnabled("lbl3", !running && countdown, state, i);
        expectEnabled("lbl7", !running && !countdown, state);
        if (running && m.tblink.enabled() == m.tblink2.enabled()) breach("not exactly one blink timer while running");
        if (!running && (m.tblink.enabled() || m.tblink2.enabled())) breach("a blink timer while idle");
        if (!running && m.Label5.foreColor() != 255) breach("status not red while idle");
        if (running && countdown_ != countdown) breach("the scheduling mode changed during a run");
        if (fake_.awake() != running) breach(running ? "a run without keeping awake" : "kept awake while idle");
    }

    // The wish to stay awake goes to the platform on change only, and never
    // stands while the power action is handed over.
    void checkAwake() {
        const auto& calls = fake_.keepAwakeCalls;
        if (calls.size() >= 2 && calls[calls.size() - 1] == calls[calls.size() - 2])
            breach("keepAwake asked twice alike");
        if (!calls.empty() && calls.front() != true) breach("keepAwake(false) before any run");
        for (bool awake : fake_.awakeAtActions)
            if (awake) breach("the power action handed over while kept awake");
    }

    Bytes& in_;
    test::FakePlatform fake_;
    App app_{fake_};
    std::string userText_[kPairCount];
    bool countdown_ = true;
    std::int64_t startMs_ = 0;
    std::int32_t countTotal_ = 0;
    // The last look at the run, and the moment a gap began to hold its action.
    std::int64_t lookMs_ = 0;
    LocalDateTime lookWall_{};
    std::optional<std::int64_t> heldSince_;
    bool fired_ = false;
};

}  // namespace
}  // namespace tarvix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvix::fuzz::Bytes in(data, size);
    // A program that has ended is started afresh, so that long inputs keep exploring.
    while (!in.done()) {
        tarvix::fuzz::Session session(in);
        while (!in.done() && !session.ended()) session.step();
    }
    return 0;
}
