// Start-up through the splash, the end rule, and the About window's life.
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

using Lifecycle = TarvixTest;

// The interval of 800 read here is the figure the next tests step through with runFor.
TEST_F(Lifecycle, StartsWithTheSplashAloneAndItsTimerRunning) {
    app.startUp();
    EXPECT_TRUE(app.loaded(WindowId::Start));
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_FALSE(app.loaded(WindowId::About));
    const Control& timer = app.start()->Timer1;
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 800);
    EXPECT_FALSE(app.ended());
}

// Splitting 800 into 799 + 1 pins the change of windows to the exact tick: at 799 the splash still
// stands alone, one unit later it is gone and Main is there.
TEST_F(Lifecycle, ShowsMainOnlyAfterTheSplashTimerHasTicked) {
    app.startUp();
    runFor(799);
    EXPECT_TRUE(app.loaded(WindowId::Start));
    EXPECT_FALSE(app.loaded(WindowId::Main));
    runFor(1);
    EXPECT_FALSE(app.loaded(WindowId::Start));
    EXPECT_TRUE(app.loaded(WindowId::Main));
    EXPECT_EQ(app.generation(WindowId::Main), 1u);
    // The count stays at 1 although the splash is unloaded by now, so it tells how often a window
    // was loaded and not whether it is open.
    EXPECT_EQ(app.generation(WindowId::Start), 1u);
}

// While the splash gives way to Main there may be a moment with no window at all. The end rule
// must not take that for the last window closing, or the program would be over before Main shows.
TEST_F(Lifecycle, DoesNotEndBetweenUnloadingTheSplashAndShowingMain) {
    startProgram();
    EXPECT_FALSE(app.ended());
    EXPECT_FALSE(app.busy());
    // The splash shows once: a late tick of its timer finds no window.
    app.timer(WindowId::Start, row(WindowId::Start, "Timer1"));
    // A tick that was acted on a second time would load Main again and raise this to 2.
    EXPECT_EQ(app.generation(WindowId::Main), 1u);
    EXPECT_FALSE(app.ended());
}

// The close request is dropped and the timer keeps running, so Main still comes after the full
// 800. Were the splash to go here, no window would be left and nothing to bring up Main.
TEST_F(Lifecycle, IgnoresClosingTheSplash) {
    app.startUp();
    app.closeRequested(WindowId::Start);
    EXPECT_TRUE(app.loaded(WindowId::Start));
    runFor(800);
    EXPECT_TRUE(app.loaded(WindowId::Main));
}

TEST_F(Lifecycle, EndsWhenMainIsClosed) {
    startProgram();
    app.closeRequested(WindowId::Main);
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_TRUE(app.ended());
}

// The run of 3 s is cut at 1.5 s. The 10000 that follow reach well past the moment it would have
// fired, so the empty lists show that the countdown went with its window.
TEST_F(Lifecycle, ClosingMainDuringARunEndsWithoutAnyAction) {
    startProgram();
    enterTimes("0", "00", "03");
    click("cmd_start");
    runFor(1500);
    app.closeRequested(WindowId::Main);
    EXPECT_TRUE(app.ended());
    runFor(10000);
    EXPECT_TRUE(fake.performed.empty());
    EXPECT_TRUE(fake.messageBoxes.empty());
}

// The end depends on the last window going, not on Main going: closing Main leaves one window
// open, and only the OK in About brings the count to none.
TEST_F(Lifecycle, AnOpenAboutWindowKeepsTheProgramAliveAfterMainIsClosed) {
    startProgram();
    click("Command1");
    app.closeRequested(WindowId::Main);
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_TRUE(app.loaded(WindowId::About));
    EXPECT_FALSE(app.ended());
    clickAbout("cmdOK");
    EXPECT_TRUE(app.ended());
}

// Here the last window goes by a close request instead of cmdOK, so the end rule must hold for
// both ways out.
TEST_F(Lifecycle, ClosingTheLastWindowByItsCloseBoxEndsTheProgram) {
    startProgram();
    click("Command1");
    app.closeRequested(WindowId::Main);
    app.closeRequested(WindowId::About);
    EXPECT_TRUE(app.ended());
}

TEST_F(Lifecycle, ClosingAboutAloneKeepsMainRunning) {
    startProgram();
    click("Command1");
    clickAbout("cmdOK");
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.loaded(WindowId::Main));
    EXPECT_FALSE(app.ended());
}

TEST_F(Lifecycle, OpeningAboutTwiceLoadsItOnceAndBringsItToTheFront) {
    startProgram();
    click("Command1");
    // The underline serves as a mark on this particular window; it is looked for again after the
    // second click.
    aboutControl("lblWebSite").setUnderline(true);
    // Taken after the first click, since the first opening may count as a request too. Only the
    // step of one made by the second click matters.
    const unsigned front = app.frontRequests(WindowId::About);
    click("Command1");
    EXPECT_EQ(app.generation(WindowId::About), 1u);
    EXPECT_EQ(app.frontRequests(WindowId::About), front + 1);
    // The same window, not a fresh one.
    EXPECT_TRUE(aboutControl("lblWebSite").underline());
}

TEST_F(Lifecycle, AboutReopenedAfterOkIsLoadedAfresh) {
    startProgram();
    click("Command1");
    clickAbout("cmdOK");
    click("Command1");
    // The count goes on from 1 to 2 across the unload, the reverse of the test above, where the
    // window was still open and stayed at 1.
    EXPECT_EQ(app.generation(WindowId::About), 2u);
    EXPECT_EQ(aboutForm().caption(), "Info zu Tarvix");
}

// Two steps of 1000 lie on either side of the opening: 3 s - 2 s leaves 00:00:01. A countdown
// halted or begun anew by the About window would show a different time.
TEST_F(Lifecycle, AboutDuringARunLeavesTheRunGoing) {
    startProgram();
    enterTimes("0", "00", "03");
    click("cmd_start");
    runFor(1000);
    click("Command1");
    EXPECT_TRUE(app.loaded(WindowId::About));
    runFor(1000);
    EXPECT_EQ(status(), "Countdown: 00:00:01");
    EXPECT_TRUE(enabled("cmd_stop"));
}

TEST_F(Lifecycle, AFiringRunClosesAnOpenAboutWindowAndEndsTheProgram) {
    startProgram();
    // Opened before the run starts, so that firing has two windows to close; if About stayed, the
    // end rule would keep the program alive.
    click("Command1");
    click("cmd_start");  // 0 h 0 min 0 s
    runFor(1000);
    EXPECT_EQ(fake.performed.size(), 1u);
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.ended());
}

TEST_F(Lifecycle, ARunFiringWhileABoxOfTheAboutWindowIsOpenEndsTheProgramOnceItCloses) {
    startProgram();
    enterTimes("0", "00", "02");
    click("cmd_start");
    click("Command1");
    // Must be set before the click below, because the box opens inside it. The 5000 pass while the
    // handler of the About window is still waiting, so the 2 s run fires in the middle of that
    // handler.
    whileMessageBoxOpen([this](const std::string&) { runFor(5000); });
    clickAbout("cmdSysInfo");  // no registry entries: the box stays open while the run fires
    // The one box is that of cmdSysInfo; the accepted action adds none of its own.
    EXPECT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.performed.size(), 1u);
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_FALSE(app.loaded(WindowId::About));
    EXPECT_TRUE(app.ended());
}

TEST_F(Lifecycle, MainClosedWhileItsBoxIsOpenEndsTheProgramOnceTheBoxCloses) {
    startProgram();
    // With no mode selected, cmd_start answers with a box instead of a run, which gives the
    // callback its moment to close Main from inside Main's own handler.
    mainForm().cmbmodus.setListIndex(-1);
    whileMessageBoxOpen([this](const std::string&) {
        app.closeRequested(WindowId::Main);
        EXPECT_FALSE(app.ended());  // a handler still runs
    });
    click("cmd_start");
    EXPECT_FALSE(app.loaded(WindowId::Main));
    EXPECT_TRUE(app.ended());
    // The end was held back while the handler ran; once it has returned nothing may be left marked
    // as running.
    EXPECT_FALSE(app.busy());
}

}  // namespace
}  // namespace tarvix::test
