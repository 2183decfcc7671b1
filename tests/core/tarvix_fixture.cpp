/*
 * Plays the user and the clock for the tests: an action looks up a control's row in the window
 * description and hands App the event a shell would send. Actions that may start or stop a timer
 * then call syncTimers, which keeps in `timers_` when each enabled timer is due next. runFor moves
 * the fake clock from one due time to the following one and delivers the ticks. startProgram has
 * to come first, because the helpers that read main's controls throw until main is loaded.
 */
#include "tarvix_fixture.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tarvix::test {

// A tick due exactly at the end of runFor is still delivered, so 800 ms are enough for the splash.
// The assertion leaves only this function; a test that goes on without main then fails by the
// exception in mainForm.
void TarvixTest::startProgram() {
    app.startUp();
    runFor(800);
    ASSERT_TRUE(app.loaded(WindowId::Main)) << "the splash did not hand over to main";
}

MainForm& TarvixTest::mainForm() {
    MainForm* m = app.main();
    if (!m) throw std::logic_error("main is not loaded");
    return *m;
}

AboutForm& TarvixTest::aboutForm() {
    AboutForm* a = app.about();
    if (!a) throw std::logic_error("frmAbout is not loaded");
    return *a;
}

// An index of -1, the default, stands for a control that is not in an array; array members such as
// opt or lbl3 are found by name and index together.
std::size_t TarvixTest::row(WindowId id, std::string_view name, int index) {
    return windowSpec(id).rowOf(name, index);
}

Control& TarvixTest::mainControl(std::string_view name, int index) {
    return mainForm().control(row(WindowId::Main, name, index));
}

Control& TarvixTest::aboutControl(std::string_view name, int index) {
    return aboutForm().control(row(WindowId::About, name, index));
}

void TarvixTest::click(std::string_view name, int index) {
    app.click(WindowId::Main, row(WindowId::Main, name, index));
    syncTimers();
}

void TarvixTest::selectMode(std::string_view mode) {
    const auto& items = mainWindow().find("cmbmodus")->items;
    const auto it = std::find(items.begin(), items.end(), mode);
    // Stops before a position past the end of the list could be sent as a selection.
    ASSERT_NE(it, items.end()) << mode;
    app.listSelected(WindowId::Main, row(WindowId::Main, "cmbmodus"), static_cast<int>(it - items.begin()));
}

void TarvixTest::edit(std::string_view field, std::string text) {
    app.edited(WindowId::Main, row(WindowId::Main, field), std::move(text));
    syncTimers();
}

// The text is read again for each character, because the Change chain may have rewritten it.
// Typing "05" over "0" in txtStd gives "0", then "05", which moves the spinner to 5 and leaves
// "5".
void TarvixTest::typeInto(std::string_view field, std::string_view chars, bool replaceAll) {
    const std::size_t r = row(WindowId::Main, field);
    for (char ch : chars) {
        // Without the cast, a byte above 127 could reach the filter as a negative code.
        const std::int16_t code = app.keyPress(WindowId::Main, r, static_cast<unsigned char>(ch));
        if (code == 0) continue;
        std::string t = mainForm().control(r).text();
        // The selection lasts until a key gets through the filter; a refused key leaves the old
        // text in place.
        if (replaceAll) {
            t.clear();
            replaceAll = false;
        }
        const auto limit = static_cast<std::size_t>(mainForm().control(r).spec().maxLength);
        if (code == 8) {
            if (!t.empty()) t.pop_back();
        } else if (limit == 0 || t.size() < limit) {
            t.push_back(static_cast<char>(code));
        } else {
            continue;  // the text box refuses it before any Change runs
        }
        edit(field, std::move(t));
    }
}

void TarvixTest::typeKeys(std::string_view field, std::string_view chars) {
    typeInto(field, chars, false);
}

void TarvixTest::typeOver(std::string_view field, std::string_view chars) {
    typeInto(field, chars, true);
}

// Takes a raw code, so that tests can send control keys such as Enter or Ctrl+V. What is applied
// is the code the filter hands back, and only 1 to 127 are appended, as each of these is a single
// byte in UTF-8.
void TarvixTest::typeCode(std::string_view field, std::int16_t code) {
    const std::size_t r = row(WindowId::Main, field);
    const std::int16_t passed = app.keyPress(WindowId::Main, r, code);
    if (passed == 0) return;
    std::string t = mainForm().control(r).text();
    const auto limit = static_cast<std::size_t>(mainForm().control(r).spec().maxLength);
    if (passed == 8) {
        if (!t.empty()) t.pop_back();
    } else if (t.size() < limit && passed > 0 && passed < 128) {
        t.push_back(static_cast<char>(passed));
    } else {
        return;
    }
    edit(field, std::move(t));
}

void TarvixTest::paste(std::string_view field, std::string_view text) {
    // The limit counts characters, not the bytes of their UTF-8 form.
    const auto limit = static_cast<std::size_t>(mainControl(field).spec().maxLength);
    // `end` counts bytes and `n` characters: each round takes one byte and then its continuation
    // bytes, so no character is cut in half. With a limit of 2, "2.5" is cut to "2.".
    std::size_t end = 0;
    for (std::size_t n = 0; end < text.size() && (limit == 0 || n < limit); ++n) do
            ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    edit(field, std::string(text.substr(0, end)));
}

void TarvixTest::deleteFirst(std::string_view field) {
    std::string t = mainControl(field).text();
    if (t.empty()) return;
    t.erase(0, 1);
    edit(field, std::move(t));
}

void TarvixTest::focusOn(std::string_view name, int index) {
    app.focusChanged(WindowId::Main, row(WindowId::Main, name, index));
    syncTimers();
}

void TarvixTest::focusOutOfWindow() {
    app.focusChanged(WindowId::Main, std::nullopt);
    syncTimers();
}

void TarvixTest::arrow(std::string_view spinner, int delta) {
    // Each call stands for one press, so a test that wants several steps has to loop.
    if (delta != 1 && delta != -1) throw std::invalid_argument("one arrow at a time");
    app.spin(WindowId::Main, row(WindowId::Main, spinner), delta > 0 ? SpinAction::UpperArrow : SpinAction::LowerArrow);
    syncTimers();
}

void TarvixTest::thumb(std::string_view spinner, int position) {
    app.spin(WindowId::Main, row(WindowId::Main, spinner), SpinAction::Thumb, position);
    syncTimers();
}

void TarvixTest::enterTimes(std::string_view std, std::string_view min, std::string_view sek) {
    paste("txtStd", std);
    paste("txtMin", min);
    paste("txtSek", sek);
}

// The clock-time fields ignore the user while disabled, so chooseClockTime has to come first.
void TarvixTest::enterClockTime(std::string_view std, std::string_view min, std::string_view sek) {
    paste("txtStd2", std);
    paste("txtMin2", min);
    paste("txtSek2", sek);
}

void TarvixTest::clickAbout(std::string_view name, int index) {
    app.click(WindowId::About, row(WindowId::About, name, index));
    syncTimers();
}

void TarvixTest::moveOverAbout(std::string_view name, int index) {
    app.mouseMove(WindowId::About, row(WindowId::About, name, index));
}

void TarvixTest::moveOverAboutSurface() {
    app.mouseMove(WindowId::About, std::nullopt);
}

// A timer's slot remembers the load and start it was counted from; a timer
// started afresh (armCount moved) counts its interval from now again.
void TarvixTest::syncTimers() {
    for (WindowId id : kWindowIds) {
        const int w = static_cast<int>(id);
        Form* f = app.form(id);
        for (std::size_t r = 0; r < windowSpec(id).controls.size(); ++r) {
            if (windowSpec(id).controls[r].kind != Kind::Timer) continue;
            const auto key = std::make_pair(w, r);
            // Dropping the slot makes a timer that is enabled later count a full interval from
            // that moment.
            if (!f || !f->control(r).enabled()) {
                timers_.erase(key);
                continue;
            }
            const Control& c = f->control(r);
            const auto it = timers_.find(key);
            // A slot that still matches keeps its due time, so calling this after every event does
            // not delay a running timer. A changed generation means that the window was loaded
            // again.
            if (it == timers_.end() || it->second.generation != app.generation(id) ||
                it->second.armCount != c.armCount())
                timers_[key] = {app.generation(id), c.armCount(), fake.nowMs() + c.interval()};
        }
    }
}

void TarvixTest::runFor(std::int64_t ms) {
    const std::int64_t end = fake.nowMs() + ms;
    for (;;) {
        syncTimers();
        if (app.ended() || timers_.empty()) break;
        // Of several timers due at the same moment, the first in the map's order ticks first:
        // lower window id, then lower row.
        auto next = std::min_element(
            timers_.begin(), timers_.end(), [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (next->second.due > end) break;
        // The due time can already have passed if the clock moved during a handler; the tick is
        // then delivered without moving the clock back.
        if (next->second.due > fake.nowMs()) fake.advance(next->second.due - fake.nowMs());
        const auto [w, r] = next->first;
        const int interval = app.form(static_cast<WindowId>(w))->control(r).interval();
        // Moved on before the tick is delivered, since the handler may restart the timer, stop it
        // or unload its window; the next syncTimers then replaces or erases the slot. For example,
        // with an interval of 1000 and a slot due at 2000, a box that holds the clock until 4500
        // costs the ticks in between: one is delivered at 4500 and the next is due at 5500.
        next->second.due += interval;
        // A tick delivered late (a box held the clock) does not catch up.
        if (next->second.due <= fake.nowMs()) next->second.due = fake.nowMs() + interval;
        app.timer(static_cast<WindowId>(w), r);
    }
    // Also reached when the program has ended or no timer is left, so that the whole time passes
    // in any case.
    if (fake.nowMs() < end) fake.advance(end - fake.nowMs());
}

void TarvixTest::tickAfter(std::string_view timer, std::int64_t ms) {
    // Moves the clock directly, so no tick is delivered on the way. The slot keeps its due time
    // unless the timer is started afresh, and a later runFor may find it overdue.
    fake.advance(ms);
    EXPECT_TRUE(mainControl(timer).enabled()) << timer << " ticked while stopped";
    app.timer(WindowId::Main, row(WindowId::Main, timer));
    syncTimers();
}

void TarvixTest::whileMessageBoxOpen(std::function<void(const std::string&)> f) {
    fake.whileMessageBoxOpen = std::move(f);
}

const std::string& TarvixTest::text(std::string_view name, int index) {
    return mainControl(name, index).text();
}

int TarvixTest::value(std::string_view spinner) {
    return mainControl(spinner).value();
}

bool TarvixTest::enabled(std::string_view name, int index) {
    return mainControl(name, index).enabled();
}

const std::string& TarvixTest::status() {
    return mainForm().Label5.text();
}

Color TarvixTest::statusColor() {
    return mainForm().Label5.foreColor();
}

bool TarvixTest::running() {
    // The check for main comes first because mainForm throws when it is not loaded.
    return app.loaded(WindowId::Main) && mainForm().Timer1.enabled();
}

}  // namespace tarvix::test
