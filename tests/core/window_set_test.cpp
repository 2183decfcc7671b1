// The rule every shell keeps its real windows by: made when the core loads a
// window, retired at once when it goes, disposed of only once no handler runs,
// raised on the core's request.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"
#include "window_set.hpp"

namespace tarvix::test {
namespace {

struct FakeWindow {
    WindowId id;
    unsigned gen;
    std::vector<std::string>* log;
    unsigned generation() const { return gen; }
    void sync(const Form&) {}
    void bringToFront() { log->push_back("front " + std::string(windowSpec(id).name)); }
};

// Records what the set asks of the toolkit, in order.
struct FakeToolkit : WindowSet<FakeWindow>::Toolkit {
    std::vector<std::string> log;
    bool refuse = false;
    std::function<void()> whileMaking;
    std::unique_ptr<FakeWindow> make(WindowId id, const Form&, unsigned generation) override {
        if (refuse) return nullptr;
        log.push_back("make " + std::string(windowSpec(id).name));
        if (whileMaking) std::exchange(whileMaking, {})();
        return std::make_unique<FakeWindow>(FakeWindow{id, generation, &log});
    }
    void retire(FakeWindow& w) override { log.push_back("retire " + std::string(windowSpec(w.id).name)); }
    void dispose(std::unique_ptr<FakeWindow> w) override {
        log.push_back("dispose " + std::string(windowSpec(w->id).name));
    }
};

class WindowSetTest : public TarvixTest {
protected:
    WindowSet<FakeWindow> windows;
    FakeToolkit toolkit;
    void update() { EXPECT_FALSE(windows.update(app, toolkit).has_value()); }
    std::vector<std::string> took() { return std::exchange(toolkit.log, {}); }
};

TEST_F(WindowSetTest, TheSplashIsGoneBeforeTheMainWindowIsMade) {
    app.startUp();
    update();
    EXPECT_EQ(took(), (std::vector<std::string>{"make start"}));
    runFor(800);
    update();
    EXPECT_EQ(took(), (std::vector<std::string>{"retire start", "dispose start", "make main"}));
    EXPECT_EQ(windows.window(WindowId::Start), nullptr);
    ASSERT_NE(windows.window(WindowId::Main), nullptr);
}

TEST_F(WindowSetTest, AWindowGoneInsideAHandlerIsDisposedOfOnlyAfterIt) {
    startProgram();
    click("Command1");
    update();
    took();
    // No system information tool: the box opens, and the About window is
    // closed while it is still open.
    whileMessageBoxOpen([&](const std::string&) {
        app.closeRequested(WindowId::About);
        update();
    });
    clickAbout("cmdSysInfo");
    EXPECT_EQ(took(), (std::vector<std::string>{"retire frmAbout"}));
    update();
    EXPECT_EQ(took(), (std::vector<std::string>{"dispose frmAbout"}));
}

TEST_F(WindowSetTest, AWindowLoadedAfreshGetsANewOne) {
    startProgram();
    click("Command1");
    update();
    took();
    app.closeRequested(WindowId::About);
    click("Command1");
    update();
    EXPECT_EQ(took(), (std::vector<std::string>{"retire frmAbout", "dispose frmAbout", "make frmAbout"}));
}

TEST_F(WindowSetTest, AnOpenWindowAskedForAgainComesToTheFrontOnce) {
    startProgram();
    click("Command1");
    update();
    took();
    click("Command1");
    update();
    update();
    EXPECT_EQ(took(), (std::vector<std::string>{"front frmAbout"}));
}

TEST_F(WindowSetTest, AnUpdateThatComesBackWhileMakingRunsAsOneMoreRoundAfterIt) {
    startProgram();
    windows.bringInLine(app, toolkit);
    took();
    click("Command1");
    // The new window's own notification comes back before it is in the set.
    toolkit.whileMaking = [&] {
        EXPECT_FALSE(windows.bringInLine(app, toolkit).has_value());
        toolkit.log.push_back("back");
    };
    windows.bringInLine(app, toolkit);
    EXPECT_EQ(took(), (std::vector<std::string>{"make frmAbout", "back"}));
    ASSERT_NE(windows.window(WindowId::About), nullptr);
}

TEST_F(WindowSetTest, AWindowThatCannotBeMadeIsReported) {
    app.startUp();
    toolkit.refuse = true;
    EXPECT_EQ(windows.update(app, toolkit), WindowId::Start);
}

}  // namespace
}  // namespace tarvix::test
