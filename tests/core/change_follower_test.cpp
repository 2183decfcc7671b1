// A shell's follower of a window's controls, on the main window as the core
// changes it: after a tick it gets the rows that changed and nothing else,
// and every row when it cannot know which.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "change_follower.hpp"
#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

class Follower : public TarvixTest {
protected:
    void SetUp() override {
        startProgram();
        enterTimes("0", "10", "00");
        click("cmd_start");
        follower.changed(mainForm(), true);
    }
    std::set<std::string> changedNames() {
        std::set<std::string> names;
        for (std::size_t r : follower.changed(mainForm(), false)) {
            const ControlSpec& c = mainForm().spec().controls[r];
            names.insert(std::string(c.name) + (c.index >= 0 ? std::to_string(c.index) : ""));
        }
        return names;
    }
    ChangeFollower follower;
};

TEST_F(Follower, GetsTheRowsATickChangedAndNoOthers) {
    EXPECT_EQ(changedNames(), std::set<std::string>{}) << "nothing changed";
    // The first blink: the status line's colour and the blink's two timers.
    tickAfter("tblink", 500);
    EXPECT_EQ(changedNames(), (std::set<std::string>{"Label5", "tblink", "tblink2"}));
    // The tick: the status line's text alone.
    tickAfter("Timer1", 500);
    EXPECT_EQ(changedNames(), (std::set<std::string>{"Label5"}));
}

TEST_F(Follower, GetsARowWhoseNewsIsAnnouncedThoughItsStateIsTheSame) {
    mainControl("Label5").announce();
    EXPECT_EQ(changedNames(), (std::set<std::string>{"Label5"}));
}

TEST_F(Follower, GetsEveryRowWhenItCannotKnowWhich) {
    const std::size_t all = mainForm().controlCount();
    struct Case {
        const char* what;
        std::function<void()> between;
        bool askAll;
    };
    const std::vector<Case> cases = {
        {"asked for all", [] {}, true},
        {"more changes than the log keeps",
         [this] {
             for (std::size_t i = 0; i <= ChangeLog::kKept; ++i) mainControl("Label6").setText(std::to_string(i));
         },
         false},
        {"another form", [this] { follower.changed(aboutForm(), false); }, false},
    };
    app.showAbout();
    for (const Case& c : cases) {
        c.between();
        EXPECT_EQ(follower.changed(mainForm(), c.askAll).size(), all) << c.what;
        EXPECT_TRUE(follower.changed(mainForm(), false).empty()) << c.what << ": then nothing more";
    }
}

}  // namespace
}  // namespace tarvix::test
