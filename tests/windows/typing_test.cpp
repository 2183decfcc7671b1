// Keys typed into the time field that has the focus, as the keyboard sends
// them (SendInput): the digits stand as typed until the focus leaves, and
// after every write of the program the caret stands at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_fixture.hpp"

namespace tarvix::test {
namespace {

class Typing : public MainWindowOnScreen {
protected:
    // One key down and up through the system's input queue, with Shift held
    // when asked; then the messages it makes are handled.
    void stroke(WORD vk, bool shift = false) {
        std::vector<INPUT> in;
        const auto add = [&](WORD k, DWORD flags) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
            i.ki.dwFlags = flags;
            in.push_back(i);
        };
        const bool extended = vk == VK_HOME || vk == VK_END || vk == VK_DELETE;
        const DWORD ext = extended ? KEYEVENTF_EXTENDEDKEY : 0;
        if (shift) add(VK_SHIFT, 0);
        add(vk, ext);
        add(vk, ext | KEYEVENTF_KEYUP);
        if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
        ASSERT_EQ(SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)), in.size());
        program.pumpUntil([] { return HIWORD(GetQueueStatus(QS_KEY | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0; }, 2000);
    }

    // "*" selects the whole text (End, Shift+Home), "<" is Backspace, "x"
    // Home and Delete, "|" Tab; any other character is typed by its key.
    void press(std::string_view keys) {
        for (char k : keys) {
            switch (k) {
                case '*':
                    stroke(VK_END);
                    stroke(VK_HOME, true);
                    break;
                case '<':
                    stroke(VK_BACK);
                    break;
                case 'x':
                    stroke(VK_HOME);
                    stroke(VK_DELETE);
                    break;
                case '|':
                    stroke(VK_TAB);
                    break;
                default: {
                    const SHORT scan = VkKeyScanW(static_cast<wchar_t>(k));
                    ASSERT_NE(scan, -1) << k;
                    stroke(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
                }
            }
        }
    }

    // Puts the focus into a field with a click, as the mouse does.
    void clickInto(HWND field) {
        mouseClick(field);
        ASSERT_EQ(GetFocus(), field);
    }

    DWORD caret(HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, end) << "a selection where the caret should stand";
        return end;
    }
};

struct Typed {
    const char* field;
    const char* keys;
    const wchar_t* shown;  // while the field has the focus
    const wchar_t* left;   // once Tab has moved the focus on
};

TEST_F(Typing, DigitsStandAsTypedUntilTabMovesTheFocusOn) {
    const Typed cases[] = {
        {"txtSek", "*<<30", L"30", L"30"},
        {"txtSek", "*3", L"3", L"03"},
        {"txtMin", "*45", L"45", L"45"},
        {"txtStd", "*05", L"05", L"5"},
        {"txtStd", "*12", L"12", L"12"},
        {"txtSek", "*75", L"59", L"59"},  // clamped at once
        {"txtStd", "*50", L"23", L"23"},
        {"txtMin", "*a-5.", L"5", L"05"},  // the filter drops all but the digit
        {"txtMin", "*45<", L"4", L"04"},
        {"txtMin", "*45<<", L"", L"00"},
        {"txtSek", "*45x", L"5", L"05"},
        {"txtStd", "*20x", L"0", L"0"},
        {"txtStd2", "*21", L"21", L"21"},
        {"txtStd2", "*7", L"7", L"07"},
        {"txtMin2", "*17", L"17", L"17"},
        {"txtMin2", "*60", L"59", L"59"},
        {"txtSek2", "*45", L"45", L"45"},
        {"txtSek2", "*4<<", L"", L"00"},
    };
    for (const Typed& t : cases) {
        SCOPED_TRACE(std::string(t.field) + " <- " + t.keys);
        const bool clock = std::string_view(t.field).ends_with('2');
        click(at("opt", clock ? 1 : 0));
        clickInto(at(t.field));
        press(t.keys);
        EXPECT_EQ(textOf(at(t.field)), t.shown);
        EXPECT_EQ(utf8(t.shown), program.app().main()->control(t.field).text());
        press("|");
        EXPECT_NE(GetFocus(), at(t.field));
        EXPECT_EQ(textOf(at(t.field)), t.left);
    }
}

TEST_F(Typing, TheCaretStandsAtTheEndAfterTheProgramWrites) {
    clickInto(at("txtSek"));
    press("*75");
    ASSERT_EQ(textOf(at("txtSek")), L"59");
    EXPECT_EQ(caret(at("txtSek")), 2u);
    press("<");
    EXPECT_EQ(textOf(at("txtSek")), L"5");

    // "04" as the spinner wrote it, then End and Backspace twice, then 9.
    press("*4|");
    clickInto(at("txtSek"));
    ASSERT_EQ(textOf(at("txtSek")), L"04");
    stroke(VK_END);
    press("<");
    EXPECT_EQ(textOf(at("txtSek")), L"0");
    press("<");
    EXPECT_EQ(textOf(at("txtSek")), L"");
    press("9");
    EXPECT_EQ(textOf(at("txtSek")), L"9");

    // The spinner writes into the field that keeps the focus.
    scroll(at("vsSek"), SB_LINEUP);
    ASSERT_EQ(GetFocus(), at("txtSek"));
    EXPECT_EQ(textOf(at("txtSek")), L"10");
    EXPECT_EQ(caret(at("txtSek")), 2u);
    press("<");
    EXPECT_EQ(textOf(at("txtSek")), L"1");
    EXPECT_EQ(program.app().main()->vsSek.value(), 1);
}

TEST_F(Typing, AClockTimeTypedFieldByFieldIsTheTimeThatRuns) {
    click(at("opt", 1));
    clickInto(at("txtStd2"));
    press("*21");
    clickInto(at("txtMin2"));
    press("*17");
    clickInto(at("txtSek2"));
    press("*45");
    mouseClick(at("cmd_start"));
    const MainForm& m = *program.app().main();
    ASSERT_TRUE(m.Timer1.enabled());
    EXPECT_EQ(textOf(at("txtStd2")), L"21");
    EXPECT_EQ(textOf(at("txtMin2")), L"17");
    EXPECT_EQ(textOf(at("txtSek2")), L"45");
    EXPECT_EQ(m.zielZeit.day, kMorning.day);
    EXPECT_EQ(m.zielZeit.hour, 21);
    EXPECT_EQ(m.zielZeit.minute, 17);
    EXPECT_EQ(m.zielZeit.second, 45);
}

TEST_F(Typing, PastedTextThatIsNotPlainDigitsGivesWayToTheSpinnersText) {
    struct Pasting {
        const char* field;
        const char* before;  // typed first, with the focus
        const wchar_t* pasted;
        const wchar_t* shown;
    };
    const Pasting cases[] = {
        {"txtStd", "*7", L"\xFF11\xFF12", L"0"},  // full-width twelve reads as 0
        {"txtMin", "*7", L"\xFF11\xFF12", L"00"},
        {"txtMin", "*7", L"-5", L"00"},
        {"txtMin", "*0", L"-5", L"0"},
        {"txtStd", "*7", L"2.5", L"2"},
        {"txtStd", "*7", L"23.5", L"23"},
        {"txtSek", "*0", L"42", L"42"},  // plain digits stand
    };
    for (const Pasting& p : cases) {
        SCOPED_TRACE(std::string(p.field) + " <- " + utf8(p.pasted));
        clickInto(at(p.field));
        press(p.before);
        paste(at(p.field), p.pasted);
        EXPECT_EQ(textOf(at(p.field)), p.shown);
        press("|");
    }
}

}  // namespace
}  // namespace tarvix::test
