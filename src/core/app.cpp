/*
 * Routes the shells' events to the loaded forms and decides when forms are destroyed and the
 * program ends. An event that runs a form's code passes through dispatch, which counts running
 * handlers and cleans up after the outermost one. Handlers call back into showMain, unload,
 * powerAction and the warning methods, which change the same form slots and flags. startUp has to
 * run first, because dispatch drops events for windows that are not loaded.
 */
#include "app.hpp"

#include <algorithm>

#include "power.hpp"
#include "tarvix_version.h"

namespace tarvix {

App::App(Platform& platform) : platform_(platform) {}
App::~App() {
    // Both calls do nothing unless a warning or a keep-awake request still stands. They use the
    // platform, so it must outlive the App.
    withdrawWarning();
    keepAwake(false);
}

// The casts in these accessors hold because load is only called with the form type that belongs to
// the slot; an empty slot stays a null pointer.
const StartForm* App::start() const {
    return static_cast<const StartForm*>(form(WindowId::Start));
}
const MainForm* App::main() const {
    return static_cast<const MainForm*>(form(WindowId::Main));
}
const AboutForm* App::about() const {
    return static_cast<const AboutForm*>(form(WindowId::About));
}
StartForm* App::start() {
    return static_cast<StartForm*>(form(WindowId::Start));
}
MainForm* App::main() {
    return static_cast<MainForm*>(form(WindowId::Main));
}
AboutForm* App::about() {
    return static_cast<AboutForm*>(form(WindowId::About));
}

namespace {

// Counts one running handler for as long as it runs, however it leaves.
class HandlerDepth {
public:
    explicit HandlerDepth(int& depth) : depth_(depth) { ++depth_; }
    ~HandlerDepth() { --depth_; }
    HandlerDepth(const HandlerDepth&) = delete;
    HandlerDepth& operator=(const HandlerDepth&) = delete;

private:
    int& depth_;
};

}  // namespace

// Drops the event when the window is not loaded or the program has ended. The handler may unload
// its own form, even from a nested event, so no form is destroyed before depth_ is back at 0.
template <class Handler>
void App::dispatch(WindowId id, Handler&& handler) {
    Form* f = form(id);
    if (!f || ended_) return;
    {
        const HandlerDepth running(depth_);
        handler(*f);
    }
    // Example: a click handler opens a message box (depth 1) and a timer event arrives meanwhile
    // (depth 2). The timer's dispatch returns here at depth 1 and leaves the unloaded forms to the
    // click's dispatch.
    if (depth_ > 0) return;
    unloaded_.clear();
    if (started_ && std::ranges::none_of(kWindowIds, [this](WindowId w) { return loaded(w); })) ended_ = true;
}

void App::startUp() {
    if (started_) return;
    started_ = true;
    load(WindowId::Start, std::make_unique<StartForm>(*this));
}

void App::load(WindowId id, std::unique_ptr<Form> f) {
    if (ended_) return;  // an ended program opens nothing again
    // The reference is taken before the move, and the slot is filled before Form::load runs, so
    // code called from there already finds its window through form() and loaded().
    Form& loadedForm = *f;
    forms_[indexOf(id)] = std::move(f);
    ++generation_[indexOf(id)];
    loadedForm.load();
}

void App::showMain() {
    if (loaded(WindowId::Main)) {
        ++front_[indexOf(WindowId::Main)];
        return;
    }
    load(WindowId::Main, std::make_unique<MainForm>(*this));
}

void App::showAbout() {
    if (loaded(WindowId::About)) {
        ++front_[indexOf(WindowId::About)];
        return;
    }
    load(WindowId::About, std::make_unique<AboutForm>(*this));
}

// The slot is empty at once, so loaded() is false for the rest of the handler, while the object
// lives on in unloaded_. A second call for the same window does nothing.
void App::unload(WindowId id) {
    auto& slot = forms_[indexOf(id)];
    if (!slot) return;
    // The run belongs to the main window and ends with it.
    if (id == WindowId::Main) {
        withdrawWarning();
        keepAwake(false);
    }
    unloaded_.push_back(std::move(slot));
}

// The notice must come before the unloading because its box belongs to the main window. An unknown
// mode performs nothing but still closes both windows.
void App::powerAction(const std::string& mode) {
    if (const PowerAction* a = findPowerAction(mode)) {
        const std::string notice = performedNotice(mode, platform_.perform(a->kind));
        if (!notice.empty()) messageBox(WindowId::Main, notice);
    }
    unload(WindowId::Main);
    unload(WindowId::About);
}

bool App::possibleHere(const std::string& mode) {
    const PowerAction* a = findPowerAction(mode);
    // An unknown mode passes too; only a definite No from the platform blocks the start.
    if (!a || platform_.canPerform(a->kind) != Possible::No) return true;
    messageBox(WindowId::Main, impossibleNotice(mode));
    return false;
}

void App::keepAwake(bool on) {
    if (on == awake_) return;
    awake_ = on;
    platform_.keepAwake(on);
}

void App::warn(const std::string& mode, std::int64_t secondsLeft) {
    // Set before the platform call, so that a warning is still withdrawn later if showWarning
    // throws. Warning again while one stands calls showWarning again without a withdrawal.
    warning_ = true;
    platform_.showWarning(TARVIX_TITLE, warningText(mode, secondsLeft));
}

void App::withdrawWarning() {
    if (!warning_) return;
    warning_ = false;
    platform_.withdrawWarning();
}

void App::messageBox(WindowId owner, const std::string& text) {
    platform_.messageBox(owner, TARVIX_TITLE, text);
}

std::string App::generalDate(const LocalDateTime& t) {
    // 00:00:00 gives the date alone, 00:00:01 already gives date and time.
    if (t.hour == 0 && t.minute == 0 && t.second == 0) return platform_.shortDate(t);
    return platform_.shortDate(t) + " " + platform_.longTime(t);
}

// --- events ---

void App::timer(WindowId id, std::size_t row) {
    dispatch(id, [row](Form& f) {
        Control& c = f.control(row);
        // A tick that was already queued when its timer was stopped is dropped.
        if (c.kind() == Kind::Timer && c.enabled()) c.tick();
    });
}

void App::click(WindowId id, std::size_t row) {
    dispatch(id, [row](Form& f) {
        Control& c = f.control(row);
        if (!c.enabled()) return;
        // The selection is settled before press(), so the handler sees the new choice. A negative
        // group means that the row is no option button of a group.
        if (const int group = f.spec().optionGroup(row); group >= 0) {
            // Selecting one option button clears the others of its group.
            for (std::size_t i = 0; i < f.controlCount(); ++i)
                if (f.spec().optionGroup(i) == group) f.control(i).setSelected(i == row);
        }
        c.press();
    });
}

// Going through click means that a disabled default button ignores Enter as it ignores the mouse.
void App::defaultKey(WindowId id) {
    if (const auto row = windowSpec(id).defaultButton()) click(id, *row);
}

void App::defaultKey(WindowId id, std::optional<std::size_t> focusedRow) {
    if (const auto row = windowSpec(id).enterButton(focusedRow)) click(id, *row);
}

void App::cancelKey(WindowId id) {
    if (const auto row = windowSpec(id).cancelButton()) click(id, *row);
}

void App::edited(WindowId id, std::size_t row, std::string text) {
    dispatch(id, [row, &text](Form& f) {
        Control& c = f.control(row);
        if (c.kind() == Kind::TextBox && c.enabled()) c.edited(std::move(text));
    });
}

void App::focusChanged(WindowId id, std::optional<std::size_t> row) {
    dispatch(id, [row](Form& f) { f.focusMoved(row); });
}

// The handler changes code through the reference. If dispatch drops the event, the character comes
// back unchanged.
std::int16_t App::keyPress(WindowId id, std::size_t row, std::int16_t code) {
    dispatch(id, [row, &code](Form& f) {
        Control& c = f.control(row);
        c.keyPress(code);
    });
    return code;
}

void App::spin(WindowId id, std::size_t row, SpinAction action, int thumbPosition) {
    dispatch(id, [row, action, thumbPosition](Form& f) {
        Control& c = f.control(row);
        if (c.kind() == Kind::Spinner && c.enabled()) c.spin(action, thumbPosition);
    });
}

void App::listSelected(WindowId id, std::size_t row, int listIndex) {
    dispatch(id, [row, listIndex](Form& f) {
        Control& c = f.control(row);
        if (c.kind() == Kind::ComboBox && c.enabled()) c.setListIndex(listIndex);
    });
}

void App::mouseMove(WindowId id, std::optional<std::size_t> row) {
    dispatch(id, [row](Form& f) {
        // A disabled control takes no mouse input: the move is the surface's.
        if (!row || !f.control(*row).enabled()) {
            f.surfaceMouseMove();
            return;
        }
        f.control(*row).mouseMove();
    });
}

void App::closeRequested(WindowId id) {
    // The splash window reacts to no input.
    if (id == WindowId::Start) return;
    // Unloading inside dispatch lets the end rule run straight afterwards, so closing the last
    // window ends the program.
    dispatch(id, [this, id](Form&) { unload(id); });
}

void App::warningCancelled() {
    if (!warning_) return;
    // Takes the same path as a click on the button, so it has no effect while cmd_stop is
    // disabled.
    click(WindowId::Main, mainWindow().rowOf("cmd_stop"));
}

void App::resumed() {
    dispatch(WindowId::Main, [](Form& f) { static_cast<MainForm&>(f).resumed(); });
}

// The loaded check matters: without it showMain would create a new main window instead of bringing
// the present one forward.
void App::warningChosen() {
    // Only a request to the shells; no handler of the program runs.
    if (warning_ && loaded(WindowId::Main)) showMain();
}

}  // namespace tarvix
