// The registry lookup of the system information tool, against the real
// registry of the test's own Wine prefix: one value read as text byte by
// byte, and the order of the two lookups. Keys made here are removed again.
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sysinfo_lookup.hpp"
#include "windows_platform.hpp"

namespace tarvix::test {
namespace {

using win::GetKeyValue;

// The tests write through HKEY_LOCAL_MACHINE while GetKeyValue takes its root as a number. Both
// must mean the same root, or the lookup would search where nothing was written.
constexpr std::uint32_t kHklm = 0x80000002u;
// The first lookup reads the value PATH here and takes it as a whole command line.
const std::string kInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// The second lookup reads the value MSINFO here and takes it as a folder, to which the tool's file
// name is added.
const std::string kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

// Used for values at the edge of the 1024-byte limit, where the exact count matters and no zero
// may be added unseen.
std::string bytes(std::size_t n, char fill = 'a') {
    return std::string(n, fill);
}

// The zeros are added by count because a string built from a plain literal ends at its first zero.
// withZeros("abc", 2) has 5 bytes.
std::string withZeros(const std::string& text, int zeros) {
    return text + std::string(static_cast<std::size_t>(zeros), '\0');
}

// Gives a text the way programs normally store REG_SZ data, with its terminating zero counted in
// the size.
std::string withZero(const std::string& text) {
    return withZeros(text, 1);
}

// Keys and files for one test, gone when it ends. Keys may be given a
// security descriptor (SDDL) that the test's own account is bound by.
class Places {
public:
    // The process id in the folder name keeps two test processes running at once out of each
    // other's files. Both lookup keys are removed at the start, since one that the prefix already
    // had would decide the result in place of the case's own set-up. They are not put back
    // afterwards.
    Places() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tarvix-lookup-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        for (const std::string& k : {kInfoKey, kLocationKey}) remove(HKEY_LOCAL_MACHINE, k);
    }
    // Undoes everything in reverse order, so that what was made last goes first. A path that was
    // recorded twice does no harm: the second removal finds no key and changes nothing.
    ~Places() {
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) remove(it->first, it->second);
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            // DeleteFile refuses a read-only file, so the attributes a test gave are reset before
            // the deletion.
            SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
        }
        // Comes last because RemoveDirectory only takes an empty folder.
        RemoveDirectoryA(folder_.c_str());
    }
    const std::string& folder() const { return folder_; }

    // RegCreateKeyEx opens a key that already exists and creates missing parents, so calling this
    // again for the same path is fine. The path is recorded only after success. A failure throws,
    // which ends the test while the destructor of Places still cleans up.
    void key(const std::string& path, HKEY root = HKEY_LOCAL_MACHINE) {
        HKEY h = nullptr;
        if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot write the registry");
        RegCloseKey(h);
        keys_.emplace_back(root, path);
    }
    // Creates the key if needed and stores exactly the bytes given: no zero is added, so each case
    // decides whether its text has none, one or two. An empty string stores a value of length
    // zero, which is not the same as a text that consists of its zero alone.
    void value(const std::string& path, const char* name, DWORD type, const std::string& data) {
        key(path);
        HKEY h = nullptr;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &h);
        RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
        RegCloseKey(h);
    }
    // Must be called after the values are written, because key() asks for full access and a
    // restricted key no longer grants it. The ASSERT macros return from this method only, not from
    // the test that called it.
    void secure(const std::string& path, const char* sddl) {
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr));
        HKEY h = nullptr;
        // WRITE_DAC is the one right that replacing the access list needs.
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC, &h), ERROR_SUCCESS);
        EXPECT_EQ(RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
        RegCloseKey(h);
        // The conversion allocates the descriptor with LocalAlloc and leaves it to the caller to
        // free.
        LocalFree(sd);
    }
    // Creates a small file below the test's folder and returns its full path. The attributes are
    // set once the content is written.
    std::string file(const std::string& relative, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        const std::string path = folder_ + "\\" + relative;
        // The unnamed stream is destroyed at the end of this statement, so the file is closed
        // before its attributes change.
        std::ofstream(path) << "MZ";
        SetFileAttributesA(path.c_str(), attributes);
        files_.push_back(path);
        return path;
    }

private:
    // Also called for keys that may not exist, as in the constructor; then the open fails, the
    // deletions find nothing, and no error is raised.
    static void remove(HKEY root, const std::string& path) {
        // Give the key back to everyone first, then take it away.
        HKEY h = nullptr;
        // Windows grants a key's owner WRITE_DAC even when the access list is empty, so a key
        // closed with "D:" can still be opened this way and given back.
        if (RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &h) == ERROR_SUCCESS) {
            PSECURITY_DESCRIPTOR sd = nullptr;
            if (ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KA;;;WD)", SDDL_REVISION_1, &sd, nullptr)) {
                RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, sd);
                LocalFree(sd);
            }
            RegCloseKey(h);
        }
        // RegDeleteKey refuses a key that still has subkeys, so the tree below goes first.
        RegDeleteTreeA(root, path.c_str());
        RegDeleteKeyA(root, path.c_str());
    }
    std::string folder_;
    // Root and path of each key() call in order, with repeats, since value() goes through key()
    // every time.
    std::vector<std::pair<HKEY, std::string>> keys_;
    std::vector<std::string> files_;
};

// Holds the single values read by GetKeyValue directly, apart from the two keys that the system
// information lookup uses.
const std::string kKey = "SOFTWARE\\Tarvix Test Values";

// --- one value as text ---

struct ValueCase {
    const char* name;
    DWORD type;
    std::string data;
    // What GetKeyValue returns. True does not imply that the text was set: types it does not
    // convert also give true.
    bool result;
    // What the caller's string holds afterwards. "as passed" means that the call left it alone.
    std::string text;
};

// GoogleTest finds this overload by the parameter's type and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValue : public ::testing::TestWithParam<ValueCase> {};

// The string starts as "as passed" so that a call that leaves it alone can be told from one that
// empties it.
TEST_P(KeyValue, ReadsTheValueAsText) {
    const ValueCase& c = GetParam();
    Places places;
    places.value(kKey, "V", c.type, c.data);
    std::string keyVal = "as passed";
    EXPECT_EQ(GetKeyValue(kHklm, kKey, "V", keyVal), c.result);
    EXPECT_EQ(keyVal, c.text);
}

// The rules in this table: a REG_SZ text loses one trailing zero at most, so "abc" with two zeros
// gives 4 bytes. Up to 1024 bytes fit, zero included; longer data gives false and an empty string.
// A REG_DWORD becomes unsigned decimal text: the bytes 78 56 34 12 are 0x12345678, hence
// "305419896", and a set top bit gives 2147483648, not a negative number. The other types listed
// succeed without touching the string. Data with zeros inside is built with an explicit length, or
// the literal would end early.
INSTANTIATE_TEST_SUITE_P(
    Values,
    KeyValue,
    ::testing::Values(
        ValueCase{"TextWithItsZero", REG_SZ, withZero("abc"), true, "abc"},
        ValueCase{"TextWithoutZero", REG_SZ, "abc", true, "abc"},
        ValueCase{"TextWithTwoZerosKeepsOne", REG_SZ, withZeros("abc", 2), true, std::string("abc\0", 4)},
        ValueCase{"ZerosInsideStay", REG_SZ, withZero(std::string("a\0b", 3)), true, std::string("a\0b", 3)},
        ValueCase{"AZeroAlone", REG_SZ, std::string(1, '\0'), true, ""},
        ValueCase{"OneByte", REG_SZ, "x", true, "x"},
        ValueCase{"FullBufferWithZero", REG_SZ, withZero(bytes(1023, 'x')), true, bytes(1023, 'x')},
        // The registry hands a text out with its zero: 1024 bytes without one
        // need 1025, and so count as too long.
        ValueCase{"FullBufferWithoutZero", REG_SZ, bytes(1024, 'x'), false, ""},
        ValueCase{"FullBufferOfOtherData", REG_BINARY, bytes(1024, 'x'), true, "as passed"},
        ValueCase{"OneByteTooLong", REG_SZ, bytes(1025, 'x'), false, ""},
        ValueCase{"FarTooLong", REG_SZ, bytes(5000, 'x'), false, ""},
        ValueCase{"ExpandableTextLeavesWhatWasPassed", REG_EXPAND_SZ, withZero("%SystemRoot%"), true, "as passed"},
        ValueCase{"MultipleTextsLeaveWhatWasPassed", REG_MULTI_SZ, withZeros("a", 2), true, "as passed"},
        ValueCase{"NumberLeastSignificantByteFirst", REG_DWORD, "\x78\x56\x34\x12", true, "305419896"},
        ValueCase{"NumberAllBitsSet", REG_DWORD, "\xFF\xFF\xFF\xFF", true, "4294967295"},
        ValueCase{"NumberZero", REG_DWORD, std::string(4, '\0'), true, "0"},
        ValueCase{"NumberOne", REG_DWORD, std::string("\x01\0\0\0", 4), true, "1"},
        ValueCase{"NumberWithOnlyItsTopByteSet", REG_DWORD, std::string("\0\0\0\x80", 4), true, "2147483648"}),
    [](const auto& info) { return std::string(info.param.name); });

// The key exists and only the value is absent. The old content must be cleared, not left for the
// caller to mistake for a result.
TEST(KeyValueFailures, AMissingValueIsFalseAndEmpty) {
    Places places;
    places.key(kKey);
    std::string keyVal = "old";
    EXPECT_FALSE(GetKeyValue(kHklm, kKey, "V", keyVal));
    EXPECT_EQ(keyVal, "");
}

// Three ways to fail with one outcome: a key that does not exist, one that denies access, and one
// that opens but has no V. The third exists under HKEY_LOCAL_MACHINE because creating its subkey
// Unreadable created it as the parent.
TEST(KeyValueFailures, AKeyThatCannotBeOpenedIsFalseAndEmpty) {
    Places places;
    places.value(kKey + "\\Unreadable", "V", REG_SZ, withZero("x"));
    places.secure(kKey + "\\Unreadable", "D:");  // nobody may read it
    HKEY user = nullptr;
    // Made by hand because value() writes only below HKEY_LOCAL_MACHINE. If the lookup ignored its
    // root and searched the user's keys, it would find this V and the last round of the loop would
    // fail.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr),
              ERROR_SUCCESS);
    // Two bytes: the letter and its terminating zero.
    RegSetValueExA(user, "V", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegCloseKey(user);
    for (const std::string& key : {kKey + "\\Missing", kKey + "\\Unreadable", kKey}) {
        std::string keyVal = "old";
        // kKey holds V only under HKEY_CURRENT_USER: the machine's key has none.
        EXPECT_FALSE(GetKeyValue(kHklm, key, "V", keyVal)) << key;
        EXPECT_EQ(keyVal, "") << key;
    }
    // Places never recorded this key, so the test removes it itself.
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str());
}

// The access list grants everyone read access and nothing more. Opening the key with any further
// right would be denied, so this passes only while GetKeyValue asks for no more than reading.
TEST(KeyValueFailures, AKeyThatMayOnlyBeReadIsRead) {
    Places places;
    places.value(kKey, "V", REG_SZ, withZero("read"));
    places.secure(kKey, "D:(A;;KR;;;WD)");
    std::string keyVal;
    EXPECT_TRUE(GetKeyValue(kHklm, kKey, "V", keyVal));
    EXPECT_EQ(keyVal, "read");
}

// The value exists but has no bytes, not even a zero. Unlike a missing value this throws instead
// of returning false, which is why such a value in the first key ends the whole lookup below.
TEST(KeyValueFailures, ZeroLengthDataIsAnError) {
    Places places;
    places.value(kKey, "V", REG_SZ, "");
    std::string keyVal = "old";
    EXPECT_THROW(GetKeyValue(kHklm, kKey, "V", keyVal), std::runtime_error);
}

// --- the two lookups ---

struct LookupCase {
    const char* name;
    // Sets up keys and files; gives the command line found.
    std::function<std::optional<std::string>(Places&)> setUp;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class Lookup : public ::testing::TestWithParam<LookupCase> {};

// The set-up must run before systemInfoTool, which reads the registry and the folder as they stand
// then. The comparison tells nothing found, nullopt, from an empty command line.
TEST_P(Lookup, FindsTheToolsCommandLineOrNothing) {
    Places places;
    const std::optional<std::string> expected = GetParam().setUp(places);
    win::WindowsPlatform platform;
    EXPECT_EQ(platform.systemInfoTool(), expected);
}

// The first key's PATH wins whenever it can be read, and is returned without a check. If it is
// missing, too long or unreadable, the second key's folder counts, and there the tool's file must
// exist and not be hidden. Many cases also set up a second lookup that would succeed, so that the
// result shows which of the two was used.
INSTANTIATE_TEST_SUITE_P(Registry,
                         Lookup,
                         ::testing::Values(LookupCase{"TheFirstValueAsItStandsUnchecked",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // Nothing exists at this path, while the second
                                                          // lookup would find a real file. Getting the path
                                                          // back shows that the first value is not checked
                                                          // against the disk.
                                                          p.value(kInfoKey,
                                                                  "PATH",
                                                                  REG_SZ,
                                                                  withZero("C:\\nowhere\\msinfo32.exe"));
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          p.file("MSINFO32.EXE");
                                                          return std::string("C:\\nowhere\\msinfo32.exe");
                                                      }},
                                           LookupCase{"TheFirstValueWithTwoZerosKeepsOne",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // One of the two zeros is dropped and the other
                                                          // stays in the command line, as in the value table
                                                          // above.
                                                          p.value(kInfoKey, "PATH", REG_SZ, withZeros("C:\\x.exe", 2));
                                                          return std::string("C:\\x.exe") + '\0';
                                                      }},
                                           LookupCase{"AnEmptyFirstValueIsAnEmptyCommandLine",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // One byte, the zero alone, is read successfully as
                                                          // an empty text. That counts as found, so the second
                                                          // lookup is not tried although it would succeed.
                                                          p.value(kInfoKey, "PATH", REG_SZ, withZero(""));
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          p.file("MSINFO32.EXE");
                                                          return std::string();  // its start fails: the message
                                                      }},
                                           LookupCase{
                                               "AFirstValueThatIsANumber",
                                               [](Places& p) -> std::optional<std::string> {
                                                   // The bytes 2A 00 00 00 are 42 with the lowest byte
                                                   // first. The number's decimal text is taken as the
                                                   // command line, unchecked like any other first
                                                   // value.
                                                   p.value(kInfoKey, "PATH", REG_DWORD, std::string("\x2A\0\0\0", 4));
                                                   return std::string("42");
                                               }},
                                           LookupCase{"AFirstValueWithoutDataEndsTheLookup",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // No bytes at all, in contrast to the empty text
                                                          // above. The result is nothing, even though the
                                                          // second key and its file are in place.
                                                          p.value(kInfoKey, "PATH", REG_SZ, "");
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          p.file("MSINFO32.EXE");
                                                          return std::nullopt;
                                                      }},
                                           LookupCase{"AFirstValueTooLongCountsAsMissing",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // One byte more than the 1024 that fit, so the read
                                                          // fails without throwing and the second lookup takes
                                                          // over.
                                                          p.value(kInfoKey, "PATH", REG_SZ, bytes(1025));
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          p.file("MSINFO32.EXE");
                                                          return p.folder() + "\\MSINFO32.EXE";
                                                      }},
                                           LookupCase{"TheFirstKeyWithoutItsValue",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // The key opens but has no PATH, which leads on to
                                                          // the second lookup just as a missing key does.
                                                          p.key(kInfoKey);
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          p.file("MSINFO32.EXE");
                                                          return p.folder() + "\\MSINFO32.EXE";
                                                      }},
                                           LookupCase{
                                               "AFolderEndingInABackslashDoublesIt",
                                               [](Places& p) -> std::optional<std::string> {
                                                   // The lookup adds its own backslash without looking
                                                   // at the folder's end. Windows accepts the doubled
                                                   // one in a path, so the file is still found and the
                                                   // result keeps both.
                                                   p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder() + "\\"));
                                                   p.file("MSINFO32.EXE");
                                                   return p.folder() + "\\\\MSINFO32.EXE";
                                               }},
                                           LookupCase{"TheFolderWithoutTheTool",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // The folder itself exists, made by the constructor
                                                          // of Places; only the tool's file is absent.
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          return std::nullopt;
                                                      }},
                                           LookupCase{"TheFolderWithAHiddenTool",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          // The file is there, and only its hidden attribute
                                                          // makes the lookup pass over it.
                                                          p.file("MSINFO32.EXE", FILE_ATTRIBUTE_HIDDEN);
                                                          return std::nullopt;
                                                      }},
                                           LookupCase{"ASecondValueWithoutData",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // The file exists, but a value without data yields
                                                          // no folder to look in, so nothing is found.
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, "");
                                                          p.file("MSINFO32.EXE");
                                                          return std::nullopt;
                                                      }},
                                           LookupCase{"ASecondValueThatIsANumber",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // Read as text this is "7", and no tool is found
                                                          // under a folder of that name.
                                                          p.value(kLocationKey,
                                                                  "MSINFO",
                                                                  REG_DWORD,
                                                                  std::string("\x07\0\0\0", 4));
                                                          return std::nullopt;
                                                      }},
                                           LookupCase{"KeysThatMayOnlyBeReadAreRead",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          // The value is written before the key is restricted;
                                                          // the other way round, value() could not open it for
                                                          // writing.
                                                          p.value(kInfoKey, "PATH", REG_SZ, withZero("C:\\x.exe"));
                                                          p.secure(kInfoKey, "D:(A;;KR;;;WD)");
                                                          return std::string("C:\\x.exe");
                                                      }},
                                           LookupCase{"KeysThatMayNotBeReadAreMissing",
                                                      [](Places& p) -> std::optional<std::string> {
                                                          p.value(kInfoKey, "PATH", REG_SZ, withZero("C:\\x.exe"));
                                                          p.value(kLocationKey, "MSINFO", REG_SZ, withZero(p.folder()));
                                                          p.file("MSINFO32.EXE");
                                                          // Both keys are closed only after their values are
                                                          // written. Each would give a result if it could be
                                                          // read, so nullopt shows that denied access counts
                                                          // as a missing key and raises no error.
                                                          p.secure(kInfoKey, "D:");
                                                          p.secure(kLocationKey, "D:");
                                                          return std::nullopt;
                                                      }},
                                           LookupCase{
                                               "NeitherKey",
                                               [](Places&) -> std::optional<std::string> { return std::nullopt; }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::test
