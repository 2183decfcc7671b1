// The system information launcher's rule: the tool the platform finds is
// started, and anything else ends in the one message. How a platform finds
// the tool is its own (tested with each platform).
#include <optional>
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

const std::string kUnavailable = "Systeminformationen sind momentan nicht verfügbar";

// One outcome of a launch. `tool` is what the lookup yields and `starts` is whether starting it
// succeeds; `started` and `message` are what must then be seen.
struct LaunchCase {
    const char* name;
    std::optional<std::string> tool;
    bool starts;
    std::vector<std::string> started;
    bool message;
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

class Launch : public TarvixTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, StartsTheToolThePlatformFindsOrSaysItIsUnavailable) {
    const LaunchCase& c = GetParam();
    startProgram();
    click("Command1");
    // The lookup result is set after the About window is open, so the single lookup counted below
    // belongs to the click on cmdSysInfo.
    fake.sysInfoTool = c.tool;
    fake.programsStart = c.starts;
    clickAbout("cmdSysInfo");
    EXPECT_EQ(fake.sysInfoLookups, 1);
    // A start that fails is recorded too: FoundButNotStarted expects its path here and the message
    // as well. NoneFound sets `starts` to true, so only the missing tool can lead to its message.
    EXPECT_EQ(fake.programStarts, c.started);
    if (c.message) {
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
        EXPECT_EQ(fake.messageBoxes[0].owner, WindowId::About);
        EXPECT_EQ(fake.messageBoxes[0].text, kUnavailable);
    } else {
        EXPECT_TRUE(fake.messageBoxes.empty());
    }
    EXPECT_TRUE(app.loaded(WindowId::About));
    EXPECT_TRUE(fake.performed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tools,
    Launch,
    ::testing::Values(
        LaunchCase{"FoundAndStarted", "C:\\Tools\\msinfo32.exe", true, {"C:\\Tools\\msinfo32.exe"}, false},
        LaunchCase{"FoundButNotStarted", "/usr/bin/hardinfo", false, {"/usr/bin/hardinfo"}, true},
        LaunchCase{"NoneFound", std::nullopt, true, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No lookup result is kept between clicks. The first click finds nothing and shows the message;
// once a tool is set, the next two each look again and start it, giving three lookups, two starts
// and still one box.
TEST_F(TarvixTest, EveryClickOnSysteminfoIsALaunchOfItsOwn) {
    startProgram();
    click("Command1");
    clickAbout("cmdSysInfo");
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    fake.sysInfoTool = "/usr/bin/hardinfo";
    clickAbout("cmdSysInfo");
    clickAbout("cmdSysInfo");
    EXPECT_EQ(fake.sysInfoLookups, 3);
    EXPECT_EQ(fake.programStarts, (std::vector<std::string>(2, "/usr/bin/hardinfo")));
    EXPECT_EQ(fake.messageBoxes.size(), 1u);
}

}  // namespace
}  // namespace tarvix::test
