// The real windows as MSAA reads them (Wine's oleacc, which takes a text box's
// name from the label before it): each field's name, the label just before
// each text box and list in the stacking order, the logo's name, and the
// status line's live-region news at a run's start and stop, not every tick.
// The dynamic annotations (the spinners' names and numbers, lbl7's name, the
// live setting) cannot be read here: Wine's annotation service answers
// E_NOTIMPL. Nor the list's name: Wine reads a list's entry, not its label.
#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "accessible_names.hpp"
#include "main_window_fixture.hpp"
#include "text.hpp"

namespace tarvix::test {
namespace {

// IAccessible's own id: the one of MinGW's libraries comes out wrong when
// both oleacc's and uuid's are linked.
constexpr GUID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The name MSAA gives a window's client object, or "(none)".
std::wstring accName(HWND h) {
    IAccessible* acc = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), kIAccessible, reinterpret_cast<void**>(&acc));
    if (FAILED(hr)) return L"(no object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result = L"(none)";
    if (acc->get_accName(self, &name) == S_OK && name) result.assign(name, SysStringLen(name));
    SysFreeString(name);
    acc->Release();
    return result;
}

class Accessibility : public MainWindowOnScreen {
protected:
    void SetUp() override {
        MainWindowOnScreen::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Accessibility, EachFieldAndTheListAreNamedByAHiddenLabelJustBeforeThem) {
    struct Case {
        const char* control;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"txtStd", L"In: Stunden"},
        {"txtMin", L"In: Minuten"},
        {"txtSek", L"In: Sekunden"},
        {"txtStd2", L"Um: Stunden"},
        {"txtMin2", L"Um: Minuten"},
        {"txtSek2", L"Um: Sekunden"},
        {"cmbmodus", L"Modus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        HWND field = at(c.control);
        HWND label = GetWindow(field, GW_HWNDPREV);
        ASSERT_TRUE(label);
        EXPECT_EQ(className(label), L"Static");
        EXPECT_EQ(textOf(label), c.name);
        EXPECT_FALSE(IsWindowVisible(label));
        EXPECT_FALSE(styleOf(label) & WS_TABSTOP);
        // Wine names a list by its entry, as its window text; Windows' list
        // proxy takes the label.
        if (className(field) != L"ComboBox") {
            EXPECT_EQ(accName(field), c.name);
        }
    }
}

TEST_F(Accessibility, EveryControlThatNamesItselfByItsTextKeepsItsName) {
    struct Case {
        const char* control;
        int index;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"Command1", -1, L"Info"},
        {"opt", 0, L"In:"},
        {"opt", 1, L"Um:"},
        {"Frame1", -1, L"Einstellungen:"},
        {"Frame2", -1, L"Modus:"},
        {"Frame3", -1, L"Status:"},
        {"Label5", -1, L"Tarvix ist bereit"},
        {"cmd_start", -1, L"Starten"},
        {"lbl3", 0, L"Stunden:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(accName(at(c.control, c.index)), c.name);
    }
}

TEST_F(Accessibility, TheAboutWindowsLogoStaysATabStopAndIsNamed) {
    click(at("Command1"));
    HWND logo = program.control(WindowId::About, "picIcon");
    ASSERT_TRUE(logo);
    EXPECT_TRUE(styleOf(logo) & WS_TABSTOP);
    EXPECT_EQ(accName(logo), L"Logo");
    EXPECT_EQ(accName(program.control(WindowId::About, "cmdSysInfo")), L"Systeminfo...");
}

// The events that reach assistive technology, from a hook out of context:
// delivered to this thread while it pumps.
struct HeardEvents {
    static inline std::vector<std::pair<DWORD, HWND>>* heard = nullptr;
    static void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND h, LONG object, LONG child, DWORD, DWORD) {
        if (heard && object == OBJID_CLIENT && child == CHILDID_SELF) heard->emplace_back(event, h);
    }
};

TEST_F(Accessibility, TheStatusLineIsALiveRegionToldOfTheStartAndTheStopOnly) {
    constexpr DWORD kLiveRegionChanged = 0x8019;
    std::vector<std::pair<DWORD, HWND>> heard;
    HeardEvents::heard = &heard;
    HWINEVENTHOOK hook = SetWinEventHook(kLiveRegionChanged,
                                         kLiveRegionChanged,
                                         nullptr,
                                         HeardEvents::onEvent,
                                         GetCurrentProcessId(),
                                         0,
                                         WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    HWND status = at("Label5");
    const auto told = [&] {
        program.pump(50);
        int n = 0;
        for (const auto& [event, h] : heard) n += h == status;
        return n;
    };
    paste(at("txtSek"), L"30");
    click(at("cmd_start"));
    EXPECT_EQ(told(), 1);
    for (int i = 0; i < 3; ++i) program.tick(WindowId::Main, "Timer1");
    EXPECT_EQ(textOf(status), L"Countdown: 00:00:27");
    EXPECT_EQ(told(), 1);
    click(at("cmd_stop"));
    EXPECT_EQ(told(), 2);
    UnhookWinEvent(hook);
    HeardEvents::heard = nullptr;
}

}  // namespace
}  // namespace tarvix::test
