#include "accessible.hpp"

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <iterator>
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
// UI Automation's LiveSetting property, which Windows 8 and later take from
// annotation, and its Polite value. Older systems ignore both.
constexpr LONG kPolite = 1;
// The properties annotated, by their bit in Row::annotated.
constexpr GUID kProperties[] = {
    {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}},  // PROPID_ACC_NAME
    {0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}},  // PROPID_ACC_ROLE
    {0x123fe443, 0x211a, 0x4615, {0x95, 0x27, 0xc4, 0x5a, 0x7e, 0x93, 0x71, 0x7a}},  // PROPID_ACC_VALUE
    {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}},  // LiveSetting
};
enum : unsigned { kName, kRole, kValue, kLiveSetting };

VARIANT number(LONG n) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}
// Windows 8's event for a changed live region; the headers for Windows 7 lack it.
constexpr DWORD kLiveRegionChanged = 0x8019;

}  // namespace

Accessibility::~Accessibility() {
    if (!services_) return;
    for (const Row& r : rows_)
        for (unsigned p = 0; p < std::size(kProperties); ++p)
            if (r.annotated & (1u << p))
                services_->ClearHwndProps(r.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &kProperties[p], 1);
    services_->Release();
}

void Accessibility::annotate(Row& row, unsigned property, LONG value) {
    if (services_ &&
        SUCCEEDED(services_->SetHwndProp(
            row.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kProperties[property], number(value))))
        row.annotated |= 1u << property;
}

void Accessibility::annotate(Row& row, unsigned property, const wchar_t* text) {
    if (services_ && SUCCEEDED(services_->SetHwndPropStr(
                         row.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kProperties[property], text)))
        row.annotated |= 1u << property;
}

void Accessibility::describe(const FormWindow& window, const Form& form) {
    const WindowSpec& ws = form.spec();
    if (!services_ && UiThread::com() &&
        FAILED(CoCreateInstance(
            kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices, reinterpret_cast<void**>(&services_))))
        services_ = nullptr;
    rows_.assign(ws.controls.size(), Row{});
    for (std::size_t i = 0; i < ws.controls.size(); ++i) {
        Row& row = rows_[i];
        row.hwnd = window.control(i);
        if (!row.hwnd) continue;
        if (announcesChanges(ws, i)) annotate(row, kLiveSetting, kPolite);
        const std::wstring name = widen(fixedAccessibleName(ws, i));
        if (name.empty()) continue;
        const Kind kind = ws.controls[i].kind;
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
                                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(row.hwnd, GWLP_HINSTANCE)),
                                         nullptr);
            if (!label) continue;
            // Inserted after the one above the control: just above it.
            HWND above = GetWindow(row.hwnd, GW_HWNDPREV);
            SetWindowPos(label, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (kind == Kind::PictureBox) {
            // An owner-drawn picture shows no text: its text is its name.
            SetWindowTextW(row.hwnd, name.c_str());
        } else {
            annotate(row, kName, name.c_str());
            if (kind == Kind::Spinner) annotate(row, kRole, ROLE_SYSTEM_SPINBUTTON);
        }
    }
    follow(window, form);
}

void Accessibility::follow(const FormWindow&, const Form& form) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (!row.hwnd) continue;
        if (const auto v = accessibleValue(form, i); v && v->current != row.number) {
            row.number = v->current;
            wchar_t digits[12];
            wchar_t* at = std::end(digits);
            *--at = L'\0';
            for (unsigned n = static_cast<unsigned>(v->current);; n /= 10) {
                *--at = static_cast<wchar_t>(L'0' + n % 10);
                if (n < 10) break;
            }
            annotate(row, kValue, at);
            NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, row.hwnd, OBJID_CLIENT, CHILDID_SELF);
        }
        const unsigned news = form.control(i).announceCount();
        if (news == row.news) continue;
        row.news = news;
        if (!announcesChanges(form.spec(), i)) continue;
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, row.hwnd, OBJID_CLIENT, CHILDID_SELF);
        NotifyWinEvent(kLiveRegionChanged, row.hwnd, OBJID_CLIENT, CHILDID_SELF);
    }
}

}  // namespace tarvix::win
