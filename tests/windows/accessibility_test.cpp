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
#include "tarvix_version.h"
#include "text.hpp"

namespace tarvix::test {
namespace {

// IAccessible's own id: the one of MinGW's libraries comes out wrong when
// both oleacc's and uuid's are linked.
constexpr GUID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// A text MSAA gives of a window's client object, or "(none)".
std::wstring accText(HWND h, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    IAccessible* acc = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), kIAccessible, reinterpret_cast<void**>(&acc));
    if (FAILED(hr)) return L"(no object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::wstring result = L"(none)";
    if ((acc->*get)(self, &text) == S_OK && text) result.assign(text, SysStringLen(text));
    SysFreeString(text);
    acc->Release();
    return result;
}

std::wstring accName(HWND h) {
    return accText(h, &IAccessible::get_accName);
}

// The role or the state of a window's client object; -1 when MSAA has none.
LONG accNumber(HWND h, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(
            h, static_cast<DWORD>(OBJID_CLIENT), kIAccessible, reinterpret_cast<void**>(&acc))))
        return -1;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT out{};
    LONG result = -1;
    if ((acc->*get)(self, &out) == S_OK && out.vt == VT_I4) result = out.lVal;
    VariantClear(&out);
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

TEST_F(Accessibility, TheAboutWindowsLinksAreNamedLinksThatTakeTheFocus) {
    click(at("Command1"));
    for (const auto& [control, text] :
         {std::pair{"lblEMail", TARVIX_SUPPORT_MAIL}, std::pair{"lblWebSite", TARVIX_WEB_HOST}}) {
        SCOPED_TRACE(control);
        HWND link = program.control(WindowId::About, control);
        SetFocus(link);
        EXPECT_EQ(utf8(accName(link)), text);
        EXPECT_EQ(accNumber(link, &IAccessible::get_accRole), ROLE_SYSTEM_LINK);
        const LONG state = accNumber(link, &IAccessible::get_accState);
        EXPECT_EQ(state & (STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED),
                  STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    }
    // The other labels stay what the system makes of them.
    EXPECT_NE(accNumber(program.control(WindowId::About, "Label2"), &IAccessible::get_accRole), ROLE_SYSTEM_LINK);
}

TEST_F(Accessibility, TheModeListsValueIsTheModeChosen) {
    HWND list = at("cmbmodus");
    EXPECT_EQ(accText(list, &IAccessible::get_accValue), L"Herunterfahren");
    chooseListEntry(list, 1);
    EXPECT_EQ(accText(list, &IAccessible::get_accValue), L"Neustart");
    chooseListEntry(list, 5);
    EXPECT_EQ(accText(list, &IAccessible::get_accValue), L"Computer Sperren");
}

// Where the focus stands during a run, its description tells the time left.
TEST_F(Accessibility, StoppenIsDescribedByTheStatusLine) {
    HWND stop = at("cmd_stop");
    EXPECT_EQ(accText(stop, &IAccessible::get_accDescription), L"Tarvix ist bereit");
    paste(at("txtSek"), L"30");
    click(at("cmd_start"));
    ASSERT_EQ(GetFocus(), stop);
    for (int i = 0; i < 3; ++i) program.tick(WindowId::Main, "Timer1");
    EXPECT_EQ(accName(stop), L"Stoppen");
    EXPECT_EQ(accText(stop, &IAccessible::get_accDescription), L"Countdown: 00:00:27");
    click(stop);
    EXPECT_EQ(accText(stop, &IAccessible::get_accDescription), L"Aktion gestoppt.");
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
