// Finding and starting the system information tool through the registry, and
// reading one registry value as text.
#include <string>
#include <vector>

#include "tarvix_fixture.hpp"

namespace tarvix::test {
namespace {

const std::string kInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const std::string kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const std::string kFolder = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";
const std::string kTool = kFolder + "\\msinfo32.exe";
const std::string kFolderTool = kFolder + "\\MSINFO32.EXE";
const std::string kUnavailable = "Systeminformationen sind momentan nicht verfügbar";

std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t fill = 'a') {
    return std::vector<std::uint8_t>(n, fill);
}

std::vector<std::uint8_t> withZeros(const std::string& text, int zeros) {
    std::vector<std::uint8_t> b = textBytes(text);
    b.insert(b.end(), static_cast<std::size_t>(zeros), 0);
    return b;
}

class SysInfoTest : public TarvixTest {
protected:
    void SetUp() override {
        startProgram();
        click("Command1");
    }
    void expectEveryKeyOpenedForReadingAndClosed() {
        for (const RegOpen& o : fake.opens) {
            EXPECT_EQ(o.root, 0x80000002u) << o.subKey;
            EXPECT_EQ(o.options, 0u) << o.subKey;
            EXPECT_EQ(o.access, 0x20019u) << o.subKey;
        }
        for (const RegQuery& q : fake.queries) EXPECT_EQ(q.bufferSize, 1024u) << q.valueName;
        EXPECT_TRUE(fake.everyOpenedKeyClosedOnce());
        EXPECT_EQ(static_cast<int>(fake.closes.size()), fake.successfulOpens());
    }
};

// --- the launch ---

struct Entry {
    std::string key;
    std::string value;  // empty: only the key exists
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    std::uint32_t allowedAccess = kKeyAllAccess;
};

struct LaunchCase {
    const char* name;
    std::vector<Entry> entries;
    std::vector<std::string> files;
    std::vector<std::string> starts;  // command lines handed to the process start
    bool message;
    bool secondKeyTried;
    std::vector<std::string> fileChecks;
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

class Launch : public SysInfoTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, StartsTheToolOrSaysItIsUnavailable) {
    const LaunchCase& c = GetParam();
    for (const Entry& e : c.entries) {
        fake.addKey(e.key, e.allowedAccess);
        if (!e.value.empty()) fake.setValue(e.key, e.value, e.type, e.data);
    }
    fake.files.insert(c.files.begin(), c.files.end());
    clickAbout("cmdSysInfo");

    std::vector<std::string> starts;
    for (const ProcessStart& p : fake.processStarts) {
        starts.push_back(p.commandLine);
        EXPECT_EQ(p.state, WindowState::NormalFocus);
    }
    EXPECT_EQ(starts, c.starts);
    if (c.message) {
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].caption, "Tarvix");
        EXPECT_EQ(fake.messageBoxes[0].text, kUnavailable);
    } else {
        EXPECT_TRUE(fake.messageBoxes.empty());
    }
    EXPECT_TRUE(fake.opened(kInfoKey));
    EXPECT_EQ(fake.opened(kLocationKey), c.secondKeyTried);
    EXPECT_EQ(fake.fileChecks, c.fileChecks);
    EXPECT_TRUE(fake.systemToolStarts.empty());
    expectEveryKeyOpenedForReadingAndClosed();
    EXPECT_TRUE(app.loaded(WindowId::About));
}

const Entry kInfoPath{kInfoKey, "PATH", kRegSz, textWithZero(kTool)};
const Entry kLocation{kLocationKey, "MSINFO", kRegSz, textWithZero(kFolder)};

INSTANTIATE_TEST_SUITE_P(
    Registry,
    Launch,
    ::testing::Values(
        LaunchCase{
            "FirstValueNamingAFileIsStartedUnchanged", {kInfoPath, kLocation}, {kTool}, {kTool}, false, false, {}},
        LaunchCase{"FirstValueNamingAMissingFile", {kInfoPath, kLocation}, {kFolderTool}, {kTool}, true, false, {}},
        LaunchCase{"FirstValueStoredWithoutItsZero",
                   {{kInfoKey, "PATH", kRegSz, textBytes(kTool)}},
                   {kTool},
                   {kTool},
                   false,
                   false,
                   {}},
        LaunchCase{"FirstValueWithTwoZerosKeepsOne",
                   {{kInfoKey, "PATH", kRegSz, withZeros(kTool, 2)}},
                   {kTool},
                   {kTool + std::string(1, '\0')},
                   true,
                   false,
                   {}},
        LaunchCase{"FirstValueEmpty",
                   {{kInfoKey, "PATH", kRegSz, textWithZero("")}, kLocation},
                   {kFolderTool},
                   {""},
                   true,
                   false,
                   {}},
        LaunchCase{"FirstValueExpandableTextGivesAnEmptyCommandLine",
                   {{kInfoKey, "PATH", kRegExpandSz, textWithZero(kTool)}, kLocation},
                   {kTool, kFolderTool},
                   {""},
                   true,
                   false,
                   {}},
        LaunchCase{"FirstValueANumber",
                   {{kInfoKey, "PATH", kRegDword, {0x2A, 0, 0, 0}}, kLocation},
                   {kFolderTool},
                   {"42"},
                   true,
                   false,
                   {}},
        LaunchCase{"FirstValueWithoutDataFailsAtOnce",
                   {{kInfoKey, "PATH", kRegSz, {}}, kLocation},
                   {kTool, kFolderTool},
                   {},
                   true,
                   false,
                   {}},
        LaunchCase{"FirstValueTooLongCountsAsMissing",
                   {{kInfoKey, "PATH", kRegSz, bytes(1025)}, kLocation},
                   {kFolderTool},
                   {kFolderTool},
                   false,
                   true,
                   {kFolderTool}},
        LaunchCase{"FirstKeyWithoutItsValue",
                   {{kInfoKey, "", 0, {}}, kLocation},
                   {kFolderTool},
                   {kFolderTool},
                   false,
                   true,
                   {kFolderTool}},
        LaunchCase{"SecondLookupFindsTheToolInItsFolder",
                   {kLocation},
                   {kFolderTool},
                   {kFolderTool},
                   false,
                   true,
                   {kFolderTool}},
        LaunchCase{"SecondLookupWithoutTheFile", {kLocation}, {kTool}, {}, true, true, {kFolderTool}},
        LaunchCase{"SecondFolderEndingInABackslashDoublesIt",
                   {{kLocationKey, "MSINFO", kRegSz, textWithZero("C:\\Tools\\")}},
                   {"C:\\Tools\\\\MSINFO32.EXE"},
                   {"C:\\Tools\\\\MSINFO32.EXE"},
                   false,
                   true,
                   {"C:\\Tools\\\\MSINFO32.EXE"}},
        LaunchCase{"SecondValueWithoutData", {{kLocationKey, "MSINFO", kRegSz, {}}}, {kFolderTool}, {}, true, true, {}},
        LaunchCase{"SecondValueANumber",
                   {{kLocationKey, "MSINFO", kRegDword, {7, 0, 0, 0}}},
                   {kFolderTool},
                   {},
                   true,
                   true,
                   {"7\\MSINFO32.EXE"}},
        LaunchCase{"NeitherKey", {}, {kTool, kFolderTool}, {}, true, true, {}},
        LaunchCase{"KeysThatMayOnlyBeReadAreRead",
                   {{kInfoKey, "PATH", kRegSz, textWithZero(kTool), 0x20019u}},
                   {kTool},
                   {kTool},
                   false,
                   false,
                   {}},
        LaunchCase{"KeysThatMayNotBeReadAreMissing",
                   {{kInfoKey, "PATH", kRegSz, textWithZero(kTool), 0},
                    {kLocationKey, "MSINFO", kRegSz, textWithZero(kFolder), 0}},
                   {kTool, kFolderTool},
                   {},
                   true,
                   true,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- each platform call of a launch failing in turn ---

struct FaultCase {
    const char* name;
    bool firstValue;  // false: the first key is missing, so the launch goes on to the second lookup
    Fault fault;
    std::vector<std::string> starts;
    bool message;
    bool secondKeyTried;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingCall : public SysInfoTest, public ::testing::WithParamInterface<FaultCase> {};

// Both lookups would find the tool. A failing query reports a length of 0
// (the zero-length rule must not apply to it) or, for ERROR_MORE_DATA, the
// length it would need, and leaves its buffer scribbled over.
TEST_P(FailingCall, EndsInTheToolOrTheMessageWithEveryKeyClosed) {
    const FaultCase& c = GetParam();
    if (c.firstValue) fake.setValue(kInfoKey, "PATH", kRegSz, textWithZero(kTool));
    fake.setValue(kLocationKey, "MSINFO", kRegSz, textWithZero(kFolder));
    fake.files = {kTool, kFolderTool};
    fake.fault = c.fault;
    EXPECT_NO_THROW(clickAbout("cmdSysInfo"));

    EXPECT_EQ(fake.faultsInjected, 1) << "the call to fail was never made";
    std::vector<std::string> starts;
    for (const ProcessStart& p : fake.processStarts) starts.push_back(p.commandLine);
    EXPECT_EQ(starts, c.starts);
    if (c.message) {
        ASSERT_EQ(fake.messageBoxes.size(), 1u);
        EXPECT_EQ(fake.messageBoxes[0].text, kUnavailable);
    } else {
        EXPECT_TRUE(fake.messageBoxes.empty());
    }
    EXPECT_EQ(fake.opened(kLocationKey), c.secondKeyTried);
    expectEveryKeyOpenedForReadingAndClosed();
    EXPECT_TRUE(app.loaded(WindowId::About));
}

INSTANTIATE_TEST_SUITE_P(
    Faults,
    FailingCall,
    ::testing::Values(
        FaultCase{"FirstOpenNotFound", true, {Call::RegOpen, 1, kErrorFileNotFound}, {kFolderTool}, false, true},
        FaultCase{"FirstOpenDenied", true, {Call::RegOpen, 1, kErrorAccessDenied}, {kFolderTool}, false, true},
        FaultCase{"FirstQueryNotFound", true, {Call::RegQuery, 1, kErrorFileNotFound}, {kFolderTool}, false, true},
        FaultCase{"FirstQueryDenied", true, {Call::RegQuery, 1, kErrorAccessDenied}, {kFolderTool}, false, true},
        FaultCase{"FirstValueTooLong", true, {Call::RegQuery, 1, kErrorMoreData, 5000}, {kFolderTool}, false, true},
        FaultCase{"FirstStartFails", true, {Call::StartProcess, 1}, {kTool}, true, false},
        FaultCase{"SecondOpenNotFound", false, {Call::RegOpen, 2, kErrorFileNotFound}, {}, true, true},
        FaultCase{"SecondOpenDenied", false, {Call::RegOpen, 2, kErrorAccessDenied}, {}, true, true},
        FaultCase{"SecondQueryNotFound", false, {Call::RegQuery, 1, kErrorFileNotFound}, {}, true, true},
        FaultCase{"SecondQueryDenied", false, {Call::RegQuery, 1, kErrorAccessDenied}, {}, true, true},
        FaultCase{"SecondValueTooLong", false, {Call::RegQuery, 1, kErrorMoreData, 5000}, {}, true, true},
        FaultCase{"FileTestFails", false, {Call::FileExists, 1}, {}, true, true},
        FaultCase{"SecondStartFails", false, {Call::StartProcess, 1}, {kFolderTool}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysInfoTest, EveryClickIsALaunchOfItsOwn) {
    fake.setValue(kLocationKey, "MSINFO", kRegSz, textWithZero(kFolder));
    clickAbout("cmdSysInfo");
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    fake.files.insert(kFolderTool);
    clickAbout("cmdSysInfo");
    EXPECT_EQ(fake.messageBoxes.size(), 1u);
    ASSERT_EQ(fake.processStarts.size(), 1u);
    EXPECT_EQ(fake.processStarts[0].commandLine, kFolderTool);
    clickAbout("cmdSysInfo");
    EXPECT_EQ(fake.processStarts.size(), 2u);
    EXPECT_EQ(fake.opens.size(), 6u);
    expectEveryKeyOpenedForReadingAndClosed();
}

// --- one value as text ---

struct ValueCase {
    const char* name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    bool result;
    std::string text;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValue : public SysInfoTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(KeyValue, ReadsTheValueAsText) {
    const ValueCase& c = GetParam();
    fake.setValue("K", "V", c.type, c.data);
    std::string keyVal = "as passed";
    EXPECT_EQ(aboutForm().GetKeyValue(kHkeyLocalMachine, "K", "V", keyVal), c.result);
    EXPECT_EQ(keyVal, c.text);
    EXPECT_EQ(fake.opens.size(), 1u);
    expectEveryKeyOpenedForReadingAndClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Values,
    KeyValue,
    ::testing::Values(
        ValueCase{"TextWithItsZero", kRegSz, textWithZero("abc"), true, "abc"},
        ValueCase{"TextWithoutZero", kRegSz, textBytes("abc"), true, "abc"},
        ValueCase{"TextWithTwoZerosKeepsOne", kRegSz, withZeros("abc", 2), true, std::string("abc\0", 4)},
        ValueCase{"ZerosInsideStay", kRegSz, textWithZero(std::string("a\0b", 3)), true, std::string("a\0b", 3)},
        ValueCase{"AZeroAlone", kRegSz, {0}, true, ""},
        ValueCase{"OneByte", kRegSz, {'x'}, true, "x"},
        ValueCase{"FullBufferWithZero", kRegSz, withZeros(std::string(1023, 'x'), 1), true, std::string(1023, 'x')},
        ValueCase{"FullBufferWithoutZero", kRegSz, bytes(1024, 'x'), true, std::string(1024, 'x')},
        ValueCase{"OneByteTooLong", kRegSz, bytes(1025, 'x'), false, ""},
        ValueCase{"FarTooLong", kRegSz, bytes(5000, 'x'), false, ""},
        ValueCase{"ExpandableTextLeavesWhatWasPassed", kRegExpandSz, textWithZero("%SystemRoot%"), true, "as passed"},
        ValueCase{"MultipleTextsLeaveWhatWasPassed", kRegMultiSz, withZeros("a", 2), true, "as passed"},
        ValueCase{"NumberLeastSignificantByteFirst", kRegDword, {0x78, 0x56, 0x34, 0x12}, true, "305419896"},
        ValueCase{"NumberAllBitsSet", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, true, "4294967295"},
        ValueCase{"NumberZero", kRegDword, {0, 0, 0, 0}, true, "0"},
        ValueCase{"NumberOne", kRegDword, {1, 0, 0, 0}, true, "1"},
        ValueCase{"NumberWithOnlyItsTopByteSet", kRegDword, {0, 0, 0, 0x80}, true, "2147483648"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysInfoTest, AMissingValueIsFalseAndEmpty) {
    fake.addKey("K");
    std::string keyVal = "old";
    EXPECT_FALSE(aboutForm().GetKeyValue(kHkeyLocalMachine, "K", "V", keyVal));
    EXPECT_EQ(keyVal, "");
    EXPECT_EQ(fake.closes.size(), 1u);
    expectEveryKeyOpenedForReadingAndClosed();
}

TEST_F(SysInfoTest, AKeyThatCannotBeOpenedIsFalseAndEmptyAndNothingIsClosed) {
    fake.addKey("read-protected", 0x20000u);
    fake.addKey("elsewhere", kKeyAllAccess, 0x80000001u);  // under HKEY_CURRENT_USER
    for (const char* key : {"missing", "read-protected", "elsewhere"}) {
        std::string keyVal = "old";
        EXPECT_FALSE(aboutForm().GetKeyValue(kHkeyLocalMachine, key, "V", keyVal)) << key;
        EXPECT_EQ(keyVal, "") << key;
    }
    EXPECT_EQ(fake.opens.size(), 3u);
    EXPECT_TRUE(fake.closes.empty());
    EXPECT_TRUE(fake.queries.empty());
}

TEST_F(SysInfoTest, ZeroLengthDataIsAnErrorAfterWhichTheKeyIsClosed) {
    fake.setValue("K", "V", kRegSz, {});
    std::string keyVal = "old";
    EXPECT_ANY_THROW(aboutForm().GetKeyValue(kHkeyLocalMachine, "K", "V", keyVal));
    EXPECT_EQ(fake.closes.size(), 1u);
    expectEveryKeyOpenedForReadingAndClosed();
}

}  // namespace
}  // namespace tarvix::test
