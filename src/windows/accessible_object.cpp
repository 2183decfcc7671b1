/*
 * Answers a control's WM_GETOBJECT with a COM object wrapped around the system's standard
 * accessible object. accessibleObject creates the standard object, wraps it in ControlAccessible
 * and has oleacc turn that into the message's result. The value, description, role and state
 * getters combine what the control replies to kAccessibleQuery with what the standard object says;
 * the remaining accessibility methods pass straight through. The library functions are looked up
 * at the first request and shared from then on.
 */
#include "accessible_object.hpp"

#include <oleacc.h>
#include <oleauto.h>

namespace tarvix::win {
namespace {

// IAccessible's own id: the one of MinGW's libraries comes out wrong when
// both oleacc's and uuid's are linked.
constexpr GUID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using AllocString = BSTR(WINAPI*)(const OLECHAR*, UINT);

// A library of the system folder, never one beside the program.
HMODULE systemLibrary(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // The length comes back without its terminator, or as the size needed when the buffer is too
    // small, so one test covers both and the joined path: 19 characters of folder, 1 backslash and
    // 10 of "oleacc.dll" make 30, under MAX_PATH (260).
    if (n == 0 || n + 1 + static_cast<UINT>(lstrlenW(name)) >= MAX_PATH) return nullptr;
    lstrcatW(path, L"\\");
    lstrcatW(path, name);
    return LoadLibraryW(path);
}

template <class F>
F function(HMODULE m, const char* name) {
    // A library that failed to load gives null here too, so callers test only the function
    // pointer. The step through void* avoids compiler warnings about casts between unlike function
    // types.
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// oleacc and oleaut32, loaded only once an assistive tool asks: the start of
// the program needs neither.
struct Oleacc {
    CreateStd createStd = nullptr;
    FromObject fromObject = nullptr;
    AllocString allocString = nullptr;
};

const Oleacc& oleacc() {
    // The initialiser runs once, even when threads race for it, and a failure is kept as well: a
    // null pointer is not looked up again. The libraries stay loaded because these pointers stay
    // in use.
    static const Oleacc loaded = [] {
        HMODULE acc = systemLibrary(L"oleacc.dll");
        HMODULE aut = systemLibrary(L"oleaut32.dll");
        return Oleacc{function<CreateStd>(acc, "CreateStdAccessibleObject"),
                      function<FromObject>(acc, "LresultFromObject"),
                      function<AllocString>(aut, "SysAllocStringLen")};
    }();
    return loaded;
}

bool self(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Takes over the caller's reference to the standard object and gives it back when its own count
// reaches zero.
class ControlAccessible final : public IAccessible {
public:
    ControlAccessible(HWND control, IAccessible* standard) : control_(control), std_(standard) {}

    // --- IUnknown ---
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // These three must yield this object; passed on to std_, they would hand out the system's
        // object and bypass the getters below.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Other interfaces (IEnumVARIANT, IOleWindow) come from the system's object.
        return std_->QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because refs_ is gone after the delete.
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0) {
            std_->Release();
            delete this;
        }
        return static_cast<ULONG>(n);
    }

    // --- IDispatch ---
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return std_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return std_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        return std_->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id,
                                     REFIID riid,
                                     LCID lcid,
                                     WORD flags,
                                     DISPPARAMS* params,
                                     VARIANT* result,
                                     EXCEPINFO* info,
                                     UINT* arg) override {
        return std_->Invoke(id, riid, lcid, flags, params, result, info, arg);
    }

    // --- what this object answers itself ---
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (self(child) && answer(kQueryValue, value)) return S_OK;
        return std_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (self(child) && answer(kQueryDescription, text)) return S_OK;
        return std_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // Children are ruled out before link() sends its message; a null role is left to the
        // system's object.
        if (!self(child) || !link() || !role) return std_->get_accRole(child, role);
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_LINK;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // The system's state is fetched first and the link's bits are added to it, so those
        // already set survive. GetFocus sees only the calling thread's message queue.
        const HRESULT hr = std_->get_accState(child, state);
        if (SUCCEEDED(hr) && self(child) && state && state->vt == VT_I4 && link()) {
            state->lVal |= STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
            if (GetFocus() == control_) state->lVal |= STATE_SYSTEM_FOCUSED;
        }
        return hr;
    }

    // --- the system's object answers the rest ---
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return std_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override { return std_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return std_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override { return std_->get_accName(child, name); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return std_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return std_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return std_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return std_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return std_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return std_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return std_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override {
        return std_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        return std_->accNavigate(dir, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return std_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return std_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return std_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return std_->put_accValue(child, value);
    }

private:
    ~ControlAccessible() = default;

    // The object may outlive its control; link() is then false and the getters fall back on std_.
    bool link() const { return IsWindow(control_) && SendMessageW(control_, kAccessibleQuery, kQueryLink, 0) != 0; }
    // The control fills the text during SendMessageW, which returns only once the message is
    // handled, so a pointer to a local will do. The length is passed along, so an empty text
    // becomes an empty but non-null BSTR and still counts as an answer. The caller owns the
    // string.
    bool answer(AccessibleQuery query, BSTR* out) const {
        if (!out || !IsWindow(control_)) return false;
        std::wstring text;
        if (!SendMessageW(control_, kAccessibleQuery, query, reinterpret_cast<LPARAM>(&text))) return false;
        *out = oleacc().allocString(text.data(), static_cast<UINT>(text.size()));
        return *out != nullptr;
    }

    HWND control_;
    IAccessible* std_;
    // Starts at 1 for the creator; accessibleObject gives that one up.
    LONG refs_ = 1;
};

}  // namespace

LRESULT accessibleObject(HWND control, WPARAM wParam, LPARAM lParam) {
    // Only the low 32 bits count: OBJID_CLIENT is -4, and an lParam of 0xFFFFFFFC widened without
    // its sign would not match it on 64-bit Windows.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
    const Oleacc& o = oleacc();
    // answer() calls allocString unchecked, so no object is made unless all three were found.
    if (!o.createStd || !o.fromObject || !o.allocString) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(o.createStd(control, OBJID_CLIENT, kIAccessible, reinterpret_cast<void**>(&standard))) || !standard)
        return 0;
    auto* object = new ControlAccessible(control, standard);
    // On success oleacc holds its own reference, so the Release below drops only the creator's; on
    // failure that Release destroys the object and lets go of the standard one.
    const LRESULT r = o.fromObject(kIAccessible, wParam, object);
    object->Release();
    return r;
}

}  // namespace tarvix::win
