#include "accessible.hpp"

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <string>

#include "accessible_names.hpp"
#include "form_window.hpp"
#include "text.hpp"
#include "ui_thread.hpp"

namespace tarvix::win {
namespace {

// oleacc's annotation service and its properties, kept here rather than
// taken from a library whose other GUIDs would then clash with oleacc's own.
constexpr GUID kAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kIAccPropServices = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kValueProperty = {0x123fe443, 0x211a, 0x4615, {0x95, 0x27, 0xc4, 0x5a, 0x7e, 0x93, 0x71, 0x7a}};
constexpr GUID kRoleProperty = {0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};
// UI Automation's LiveSetting property, which Windows 8 and later take from
// annotation, and its Polite value. Older systems ignore both.
constexpr GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
// Windows 8's event for a changed live region; the headers for Windows 7 lack it.
constexpr DWORD kLiveRegionChanged = 0x8019;

}  // namespace

Accessibility::~Accessibility() {
    if (!services_) return;
    for (const auto& [hwnd, property] : annotated_)
        services_->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
    services_->Release();
}

void Accessibility::annotateNumber(HWND control, const GUID& property, LONG number) {
    if (!services_) return;
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = number;
    if (SUCCEEDED(services_->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, value)))
        annotated_.emplace_back(control, property);
}

void Accessibility::annotateText(HWND control, const GUID& property, const std::wstring& text) {
    if (!services_) return;
    if (SUCCEEDED(
            services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, text.c_str())))
        annotated_.emplace_back(control, property);
}

void Accessibility::describe(const FormWindow& window, const Form& form) {
    const WindowSpec& ws = form.spec();
    if (!services_ && UiThread::com() &&
        FAILED(CoCreateInstance(
            kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices, reinterpret_cast<void**>(&services_))))
        services_ = nullptr;
    for (std::size_t row = 0; row < ws.controls.size(); ++row) {
        HWND h = window.control(row);
        const std::wstring name = widen(fixedAccessibleName(ws, row));
        if (!h || name.empty()) continue;
        const Kind kind = ws.controls[row].kind;
        if (namedByLabel(kind)) {
            // Hidden, and a group of its own, so that it joins no option group.
            HWND label = CreateWindowExW(0,
                                         WC_STATICW,
                                         name.c_str(),
                                         WS_CHILD | WS_GROUP | SS_LEFT | SS_NOPREFIX,
                                         0,
                                         0,
                                         0,
                                         0,
                                         window.hwnd(),
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)),
                                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(h, GWLP_HINSTANCE)),
                                         nullptr);
            if (!label) continue;
            // Inserted after the one above the control: just above it.
            HWND above = GetWindow(h, GW_HWNDPREV);
            SetWindowPos(label, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (kind == Kind::PictureBox) {
            // An owner-drawn picture shows no text: its text is its name.
            SetWindowTextW(h, name.c_str());
        } else {
            annotateText(h, kNameProperty, name);
            if (kind == Kind::Spinner) annotateNumber(h, kRoleProperty, ROLE_SYSTEM_SPINBUTTON);
        }
    }
    for (std::size_t row = 0; row < ws.controls.size(); ++row)
        if (HWND h = window.control(row); h && announcesChanges(ws, row))
            annotateNumber(h, kLiveSettingProperty, kPolite);
    numbers_.assign(ws.controls.size(), -1);
    news_.assign(ws.controls.size(), 0);
    follow(window, form);
}

void Accessibility::follow(const FormWindow& window, const Form& form) {
    const WindowSpec& ws = form.spec();
    for (std::size_t row = 0; row < numbers_.size(); ++row) {
        HWND h = window.control(row);
        if (!h) continue;
        if (const auto v = accessibleValue(form, row); v && v->current != numbers_[row]) {
            numbers_[row] = v->current;
            annotateText(h, kValueProperty, widen(std::to_string(v->current)));
            NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, h, OBJID_CLIENT, CHILDID_SELF);
        }
        const unsigned news = form.control(row).announceCount();
        if (news == news_[row]) continue;
        news_[row] = news;
        if (!announcesChanges(ws, row)) continue;
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, h, OBJID_CLIENT, CHILDID_SELF);
        NotifyWinEvent(kLiveRegionChanged, h, OBJID_CLIENT, CHILDID_SELF);
    }
}

}  // namespace tarvix::win
